SELECT *, (select top 1 sm.X from T sm where sm.X=(1) AND sm.Y='(SELECT TOP 2 y)') AS H FROM dbo.T;
