// A width beyond the string limit (found by the fuzz target) is the limit's error, not an allocation
// the size of the number; a negative width is none.
begin
  WriteLn(IntToHex(255, -3), ' ', IntToHex(255, 6));
  WriteLn(IntToHex(255, 5555555555555554));
end.
// expect: FF 0000FF
// expect-error: 5:11: Script stopped: a string longer than 16777216 characters
