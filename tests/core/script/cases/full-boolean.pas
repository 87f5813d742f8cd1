// Both sides of and/or are always evaluated.
var calls: Integer;
function F(b: Boolean): Boolean;
begin
  calls := calls + 1;
  Result := b;
end;
begin
  if False and F(True) then WriteLn('no');
  if True or F(False) then WriteLn('yes');
  WriteLn(calls);
  WriteLn(True xor False, ' ', not True, ' ', not 0);
end.
// expect: yes
// expect: 2
// expect: True False -1
