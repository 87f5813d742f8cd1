var i, total: Integer; s: String;
begin
  total := 0;
  for i := 1 to 10 do
  begin
    if i mod 2 = 0 then continue;
    if i > 7 then break;
    total := total + i;
  end;
  WriteLn(total, ' ', i);
  s := '';
  for i := 3 downto 1 do s := s + IntToStr(i);
  WriteLn(s);
  for i := 5 to 1 do WriteLn('never');
  i := 0;
  while i < 3 do i := i + 1;
  WriteLn(i);
  repeat i := i - 1 until i <= 0;
  WriteLn(i);
  for i := 0 to 6 do
    case i of
      0: s := 'zero';
      1, 2: s := 'small';
      3..4: s := 'middle';
    else
      s := 'big';
      s := s + '!';
    end;
  WriteLn(s);
  case 'b' of
    'a'..'c': WriteLn('letter');
  end;
  if total > 100 then WriteLn('no') else if total > 10 then WriteLn('yes') else WriteLn('no');
end.
// expect: 16 9
// expect: 321
// expect: 3
// expect: 0
// expect: big!
// expect: letter
// expect: yes
