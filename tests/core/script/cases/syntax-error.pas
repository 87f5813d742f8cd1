begin
  if 1 < 2 then
    WriteLn('a')
  WriteLn('b');
end.
// expect-error: 4:3: ';' expected but 'WriteLn' found
