procedure Swap(var a, b: Integer);
var t: Integer;
begin
  t := a; a := b; b := t;
end;

function Fact(n: Integer): Int64;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;

function Greeting(const name: String): String;
begin
  Greeting := 'Merhaba ' + name;   // the function's own name is its result
  if name = '' then Exit('Merhaba');
end;

procedure Count(n: Integer);
begin
  n := n + 1;                        // a value parameter changes only the copy
  WriteLn(Later(n));
end;

function Later(n: Integer): Integer;  // used above, declared below
begin
  Result := n * 10;
end;

var x, y: Integer;
begin
  x := 1; y := 2;
  Swap(x, y);
  WriteLn(x, y);
  WriteLn(Fact(20));
  WriteLn(Greeting('Zeynep'), '|', Greeting(''));
  Count(x);
  WriteLn(x);
  Inc(x); Inc(x, 5); Dec(y, 2);
  WriteLn(x, ' ', y);
end.
// expect: 21
// expect: 2432902008176640000
// expect: Merhaba Zeynep|Merhaba
// expect: 30
// expect: 2
// expect: 8 -1
