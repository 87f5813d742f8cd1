// A string doubled without end stops at the size limit, at its line, instead of taking the station's
// memory; a handler cannot hold it back.
var s: String;
  i: Integer;
begin
  s := 'ab';
  try
    for i := 1 to 40 do
      s := s + s;
  except
    WriteLn('caught');
  end;
end.
// expect-error: 9:7: Script stopped: a string longer than 16777216 characters
