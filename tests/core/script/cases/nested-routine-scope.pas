// A nested routine is its routine's own: the main block cannot call it.
procedure Outer;
  procedure Hidden;
  begin
    WriteLn('x');
  end;
begin
  Hidden;
end;

begin
  Outer;
  Hidden;
end.
// expect-error: 13:3: Undeclared identifier: 'Hidden'
