// The library a Pascal author expects: Format, StringReplace, Delete/Insert, SameText/CompareText by
// the Turkish rules, the station's dates, IncMonth, Power, Random, Min/Max, Inc/Dec with a step,
// QuotedStr, Null, Write.
var s: String;
  d: TDateTime;
  n, r: Integer;
  v: Variant;
begin
  WriteLn(Format('%s|%5d|%-5d|%.2f|%f|%x|%%|%8.3f|%-6s|', ['oda', 42, 7, 3.14159, 2.5, 255, 1.5, 'ab']));
  WriteLn(Format('%d kişi, %s', [3, 'Ankara']), ' ', Format('%n', [1234567.891]));
  WriteLn(StringReplace('a-b-c', '-', '+', []), ' ', StringReplace('a-b-c', '-', '+', [rfReplaceAll]));
  WriteLn(StringReplace('İstanbul istanbul', 'istanbul', 'X', [rfReplaceAll, rfIgnoreCase]));
  s := 'Rezervasyon';
  Delete(s, 2, 3);
  WriteLn(s);
  Insert('XY', s, 3);
  WriteLn(s);
  WriteLn(SameText('IŞIK', 'ışık'), ' ', SameText('I', 'i'), ' ', AnsiSameText('İZMİR', 'izmir'));
  WriteLn(CompareText('çay', 'dal'), ' ', CompareText('Ali', 'ali'), ' ', CompareText('zeytin', 'şeker'));
  d := StrToDate('14.12.2026');
  WriteLn(DateToStr(d), ' ', DateToStr(IncMonth(d, 2)), ' ', DateToStr(IncMonth(StrToDate('31.01.2026'), 1)));
  d := StrToDateTime('01.03.2026 09:05');
  WriteLn(DateTimeToStr(d), ' ', DayOf(d), ' ', MonthOf(d), ' ', YearOf(d));
  WriteLn(FloatToStr(Power(2, 10)), ' ', FloatToStr(Sqrt(2.25)), ' ', Abs(-4), ' ', Min(2, -3), ' ', Max(2, -3));
  n := 10;
  Inc(n, 5);
  Dec(n, 7);
  Inc(n);
  WriteLn(n, ' ', QuotedStr('it''s'));
  Randomize;
  r := Random(6);
  WriteLn((r >= 0) and (r < 6), ' ', (Random >= 0) and (Random < 1));
  v := Null;
  WriteLn(VarIsNull(v), ' ', VarIsNull(n));
  Write('a', 1);
  Write('b');
  WriteLn('c');
  try
    d := StrToDate('31.02.2026');
  except
    on E: EConvertError do WriteLn(E.Message);
  end;
  Write('son');   // shown when the run ends
end.
// expect: oda|   42|7    |3.14|2.50|FF|%|   1.500|ab    |
// expect: 3 kişi, Ankara 1,234,567.89
// expect: a+b-c a+b+c
// expect: X X
// expect: Rrvasyon
// expect: RrXYvasyon
// expect: True False True
// expect: -1 0 1
// expect: 14.12.2026 14.02.2027 28.02.2026
// expect: 01.03.2026 09:05:00 1 3 2026
// expect: 1024 1.5 4 -3 2
// expect: 9 'it''s'
// expect: True True
// expect: True False
// expect: a1bc
// expect: '31.02.2026' is not a valid date
// expect: son
