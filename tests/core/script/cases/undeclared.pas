var total: Integer;
begin
  total := 1;
  WriteLn(totl);
end.
// expect-error: 4:11: Undeclared identifier: 'totl'
