var a, b: Integer;
begin
  a := 1;
  b := 0;
  WriteLn('before');
  WriteLn(a div b);
end.
// expect: before
// expect-error: 6:13: Division by zero
