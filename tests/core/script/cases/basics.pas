{ Declarations, arithmetic, strings and the three kinds of comment. }
program Basics;
const
  Hotel = 'Otel Çınar';
  Floors = 4;
var
  a, b: Integer;
  big: Int64;
  x: Double;
  s: String;
  ok: Boolean;
  v: Variant;
begin
  a := 7; b := 2;
  WriteLn(a + b, ' ', a - b, ' ', a * b, ' ', a div b, ' ', a mod b, ' ', -a div b, ' ', -a mod b);
  x := a / b;
  WriteLn(FloatToStr(x));
  x := a;            (* an Integer widens to Double *)
  WriteLn(FloatToStr(x + 0.25));
  big := 9223372036854775807;
  WriteLn(big);
  big := big + 1;    // wraps, as the original language does without overflow checks
  WriteLn(big);
  WriteLn($FF, ' ', 1 shl 10, ' ', 1024 shr 3, ' ', 6 and 3, ' ', 6 or 3, ' ', 6 xor 3);
  s := Hotel + ', ' + IntToStr(Floors) + ' kat';
  WriteLn(s);
  s := 'it''s' + #9 + 'tab' + #$21;
  WriteLn(s);
  WriteLn(Length('Şişli'), ' ', Length(#13#10));
  ok := (a > b) and not (a = b);
  WriteLn(ok);
  WriteLn(VarIsNull(v));
  v := 'x';
  v := 3;
  WriteLn(v + 1);
  WriteLn(2 + 3 * 4, ' ', (2 + 3) * 4, ' ', 1.5e3, ' ', 10 / 4);
end.
// expect: 9 5 14 3 1 -3 -1
// expect: 3.5
// expect: 7.25
// expect: 9223372036854775807
// expect: -9223372036854775808
// expect: 255 1024 128 2 7 5
// expect: Otel Çınar, 4 kat
// expect: it's	tab!
// expect: 5 2
// expect: True
// expect: True
// expect: 4
// expect: 14 20 1500 2.5
