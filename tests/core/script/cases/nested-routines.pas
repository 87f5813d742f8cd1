// Routines declared inside routines reach the variables and parameters of the routines around them,
// call each other and themselves, and are not seen outside.
var total: Integer;

function Outer(n: Integer): String;
var count: Integer;
  text: String;

  procedure Add(k: Integer);
  begin
    count := count + k;
    total := total + 1;
  end;

  function Twice(x: Integer): Integer;
    function Inner: Integer;
    begin
      Result := x + n;   // two levels out and one
    end;
  begin
    Add(x);
    Result := Inner + x;
  end;

  function Fact(k: Integer): Integer;
  begin
    if k <= 1 then Result := 1 else Result := k * Fact(k - 1);
  end;

begin
  count := 0;
  text := 'n=' + IntToStr(n);
  WriteLn(Twice(3), ' ', count, ' ', Fact(5));
  Add(n);
  Result := text + ' count=' + IntToStr(count);
end;

procedure Counter(var c: Integer);
  procedure Bump;
  begin
    Inc(c, 10);
  end;
begin
  Bump;
  Bump;
end;

var k: Integer;
begin
  WriteLn(Outer(4));
  WriteLn(Outer(1));
  k := 1;
  Counter(k);
  WriteLn(k, ' ', total);
end.
// expect: 10 3 120
// expect: n=4 count=7
// expect: 7 3 120
// expect: n=1 count=4
// expect: 21 4
