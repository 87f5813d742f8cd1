-- the guest's list, don't change
SELECT ISNULL(A,'dbo.x') /* Otel'in raporu */ FROM dbo.T WHERE B = N'Şişli''nin'