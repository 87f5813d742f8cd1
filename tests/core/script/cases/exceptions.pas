procedure Fail(const why: String);
begin
  raise Exception.Create(why);
end;

function Divide(a, b: Integer): Integer;
begin
  try
    Result := a div b;
  finally
    WriteLn('finally ', a);
  end;
end;

var n: Integer;
begin
  try
    Fail('oda dolu');
    WriteLn('not reached');
  except
    on E: Exception do WriteLn('caught: ', E.Message);
  end;
  try
    try
      n := Divide(1, 0);
    except
      WriteLn('inner');
      raise;
    end;
  except
    on E: Exception do WriteLn('outer: ', E.Message);
  end;
  try
    try
      Fail('first');
    finally
      WriteLn('cleanup');
    end;
  except
    on E: Exception do WriteLn(E.Message);
  end;
  n := Divide(6, 3);
  WriteLn(n);
  try
    raise 'plain text';
  except
    on X: Exception do WriteLn(X.Message);
  end;
end.
// expect: caught: oda dolu
// expect: finally 1
// expect: inner
// expect: outer: Division by zero
// expect: cleanup
// expect: first
// expect: finally 6
// expect: 2
// expect: plain text
