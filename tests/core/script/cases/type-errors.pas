var n: Integer; s: String;
begin
  s := 'oda ';
  try
    s := s + 5;
  except
    on E: Exception do WriteLn(E.Message);
  end;
  try
    n := StrToInt('12a');
  except
    on E: Exception do WriteLn(E.Message);
  end;
  n := 2.5;
end.
// expect: Operator not applicable to String and Integer
// expect: '12a' is not a valid integer value
// expect-error: 14:3: Incompatible types: 'Integer' and 'Double'
