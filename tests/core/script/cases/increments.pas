// A variable added to in place ("n := n + k") means what the whole sum means, whatever it holds.
var n, calls: Integer;
    v: Variant;
    d: Double;
function Next: Integer;
begin
  calls := calls + 1;
  Result := 10;
end;
begin
  n := 5; n := n + 3; n := n - 10;
  WriteLn(n);
  v := 1.5; v := v + 1;
  WriteLn(FloatToStr(v));
  v := 'a'; v := v + 'b';
  WriteLn(v);
  v := 7; v := v - 2;
  WriteLn(v);
  n := n + Next;   // a call is made once, on the general path
  WriteLn(n, ' ', calls);
  d := 0.5; d := d + 1;
  WriteLn(FloatToStr(d));
  n := n + d;      // a Double does not go into an Integer
end.
// expect: -2
// expect: 2.5
// expect: ab
// expect: 5
// expect: 8 1
// expect: 1.5
// expect-error: 23:3: Incompatible types: 'Integer' and 'Double'
