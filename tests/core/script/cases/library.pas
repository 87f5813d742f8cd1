var d: TDateTime;
begin
  WriteLn(StrToInt('42') + StrToIntDef('x', 7), ' ', StrToIntDef('$1F', 0));
  WriteLn(FloatToStr(StrToFloat('2.5') * 2), ' ', FloatToStr(StrToFloat('2,5')));
  WriteLn(FormatFloat('0.00', 3.14159), ' ', FormatFloat('#,##0.00', 1234567.891), ' ', FormatFloat('0', 2.5) { halves away from zero, unlike Round }, ' ', FormatFloat('#.##', 0.5));
  WriteLn(Copy('Rezervasyon', 1, 5), '|', Copy('abc', 2, 99), '|', Copy('abc', 5, 1), '|', Pos('va', 'Rezervasyon'), Pos('x', 'abc'));
  WriteLn('[', Trim('  oda  '), '][', TrimLeft('  a '), '][', TrimRight(' a  '), ']');
  WriteLn(UpperCase('ışık kat'), ' ', AnsiUpperCase('ışık kat'), ' ', LowerCase('İSTANBUL'), ' ', AnsiLowerCase('IŞIK'));
  WriteLn(QuotedStr('O''Brien'), ' ', IntToHex(255, 4), ' ', StringOfChar('*', 3));
  d := EncodeDate(2026, 12, 14);
  WriteLn(FormatDateTime('dd.mm.yyyy', d), ' ', FormatDateTime('yyyy-mm-dd hh:nn', IncDay(d, 20) + 0.5));
  WriteLn(FormatDateTime('d mmmm yyyy dddd', d), ' ', DateToStr(IncDay(d, -14)));
  WriteLn(YearOf(d), MonthOf(d), DayOf(d));
  WriteLn(Ord('A'), ' ', Chr(350), ' ', Ord(True));
  WriteLn(Round(2.5), Round(3.5), Round(-2.5), ' ', Trunc(-2.7), ' ', Abs(-3), ' ', FloatToStr(Sqrt(16)));
  WriteLn(Max(3, 9), Min(3, 9), ' ', Odd(3), ' ', FloatToStr(Frac(1.25)));
end.
// expect: 49 31
// expect: 5 2.5
// expect: 3.14 1,234,567.89 3 .5
// expect: Rezer|bc||60
// expect: [oda][a ][ a]
// expect: ışıK KAT IŞIK KAT İstanbul ışık
// expect: 'O''Brien' 00FF ***
// expect: 14.12.2026 2027-01-03 12:00
// expect: 14 Aralık 2026 Pazartesi 30.11.2026
// expect: 20261214
// expect: 65 Ş 1
// expect: 24-2 -2 3 4
// expect: 93 True 0.25
