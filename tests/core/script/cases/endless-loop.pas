// A runaway loop is stopped, and a script cannot catch that.
// steps: 100000
var i: Integer;
begin
  try
    while True do
      i := i + 1;
  except
    WriteLn('caught');
  end;
end.
// expect-error: 7:7: Script stopped: more than 100000 steps
