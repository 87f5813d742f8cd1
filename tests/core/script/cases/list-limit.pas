// An array or a string list past the size limit stops the script at its line.
var a: array of Integer;
  l: TStringList;
  i: Integer;
begin
  SetLength(a, 1000);
  WriteLn(Length(a));
  l := TStringList.Create;
  for i := 1 to 2000000 do
    l.Add('x');
end.
// expect: 1000
// expect-error: 10:5: Script stopped: a list longer than 1000000 elements
