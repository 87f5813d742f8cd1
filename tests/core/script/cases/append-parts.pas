// Appends of several parts to the variable itself are linear: 400 000 of them end well within the
// time given; the parts are worked out before the variable is read.
// milliseconds: 4000
var s, t: String;
  i: Integer;
begin
  for i := 1 to 400000 do
    s := s + IntToStr(i mod 10) + ',';
  WriteLn(Length(s), ' ', Copy(s, 1, 8), ' ', Copy(s, Length(s) - 3, 4));
  t := 'ab';
  t := t + '-' + t;
  WriteLn(t);
  t := t + t + t;
  WriteLn(t);
  t := 'x';
  for i := 1 to 3 do
    t := t + IntToStr(i) + Copy(t, 1, 1) + '|';
  WriteLn(t);
end.
// expect: 800000 1,2,3,4, 9,0,
// expect: ab-ab
// expect: ab-abab-abab-ab
// expect: x1x|2x|3x|
