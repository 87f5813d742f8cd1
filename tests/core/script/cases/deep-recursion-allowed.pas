// A recursion thousands of calls deep runs; the stop for a runaway one stays (deep-recursion.pas).
function Depth(n: Integer): Integer;
var pad: String;
begin
  pad := IntToStr(n);
  if n = 0 then
    Result := 0
  else
    Result := Depth(n - 1) + 1;
end;

function Sum(n: Integer): Integer;
begin
  if n = 0 then Result := 0 else Result := n + Sum(n - 1);
end;

begin
  WriteLn(Depth(1000));
  WriteLn(Depth(10000));
  WriteLn(Sum(20000));
end.
// expect: 1000
// expect: 10000
// expect: 200010000
