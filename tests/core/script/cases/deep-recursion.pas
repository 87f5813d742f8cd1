function Down(n: Integer): Integer;
begin
  Result := Down(n + 1);
end;
begin
  WriteLn(Down(0));
end.
// expect-error: 3:13: Stack overflow: 'Down' called too deep
