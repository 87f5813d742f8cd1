// TStringList: Add, Delete, Count, Strings[] and [], Text, CommaText, IndexOf (case ignored by the
// Turkish rules), Sort and Sorted in the Turkish alphabet's order, Free.
var l: TStringList;
  i: Integer;
  s: String;
begin
  l := TStringList.Create;
  l.Add('şeker');
  l.Add('Çay');
  l.Add('zeytin');
  l.Add('ayran');
  WriteLn(l.Count, ' ', l.Strings[1], ' ', l[0], ' ', l.IndexOf('ÇAY'), ' ', l.IndexOf('yok'));
  l.Sort;
  s := '';
  for i := 0 to l.Count - 1 do
    s := s + l[i] + ';';
  WriteLn(s);
  l.Delete(0);
  l[0] := 'kahve';
  l.Strings[1] := 'su';
  WriteLn(l.CommaText);
  l.CommaText := 'bir,"iki üç",dört';
  WriteLn(l.Count, ' ', l[1]);
  l.Text := 'x' + #10 + 'y';
  WriteLn(l.Count, ' ', StringReplace(l.Text, #10, '|', [rfReplaceAll]));
  l.Sorted := True;
  l.Add('a');
  l.Add('ğ');
  l.Add('h');
  WriteLn(l.CommaText);
  l.Free;
  try
    l := TStringList.Create;
    l.Delete(3);
  except
    on E: EStringListError do WriteLn(E.ClassName, ': ', E.Message);
  end;
end.
// expect: 4 Çay şeker 1 -1
// expect: ayran;Çay;şeker;zeytin;
// expect: kahve,su,zeytin
// expect: 3 iki üç
// expect: 2 x|y|
// expect: a,ğ,h,x,y
// expect: EStringListError: List index out of bounds (3)
