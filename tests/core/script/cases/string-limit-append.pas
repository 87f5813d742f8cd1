// The in-place append honours the limit too.
var s: String;
begin
  s := 'abcd';
  while True do
    s := s + s + '.';
end.
// expect-error: 6:5: Script stopped: a string longer than 16777216 characters
