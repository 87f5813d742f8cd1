// Handlers are chosen by the exception's class (or a class it derives from), first match first; with
// none matching the else part runs, and without one the exception goes on to the next handler out.
procedure Attempt(what: Integer);
var n: Integer;
begin
  try
    case what of
      1: n := 1 div (what - 1);
      2: n := StrToInt('on iki');
      3: raise EDatabaseError.Create('tablo yok');
      4: raise Exception.Create('genel');
      5: raise EConvertError.Create('tarih');
    end;
    WriteLn('no error ', what);
  except
    on E: EDivByZero do WriteLn('div: ', E.Message, ' ', E.ClassName);
    on E: EConvertError do WriteLn('convert: ', E.Message, ' ', E.ClassName);
    on EDatabaseError do WriteLn('database');
  else
    WriteLn('else');
  end;
end;

procedure Uncaught(what: Integer);
begin
  try
    if what = 1 then raise EConvertError.Create('içeride');
    raise ERangeError.Create('aralık');
  except
    on E: EDivByZero do WriteLn('never');
  end;
end;

var i: Integer;
begin
  for i := 0 to 5 do
    Attempt(i);
  try
    Uncaught(1);
  except
    on E: EDatabaseError do WriteLn('wrong');
    on E: Exception do WriteLn('outer: ', E.ClassName, ' ', E.Message);
  end;
  try
    Uncaught(2);
  except
    on E: EIntError do WriteLn('int error: ', E.ClassName);
  end;
  try
    WriteLn(Copy('abc', 1, 1)[5]);
  except
    on E: ERangeError do WriteLn('range: ', E.Message);
  end;
  Uncaught(1);
end.
// expect: no error 0
// expect: div: Division by zero EDivByZero
// expect: convert: 'on iki' is not a valid integer value EConvertError
// expect: database
// expect: else
// expect: convert: tarih EConvertError
// expect: outer: EConvertError içeride
// expect: int error: ERangeError
// expect: range: Index 5 out of range (1..1)
// expect-error: 27:22: içeride
