// A stored script of nothing but parentheses once overflowed the stack; now the parser stops at its
// nesting limit with a compile error where the limit is passed.
begin
  WriteLn(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1)))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))));
end.
// expect-error: 4:110: Nested too deeply (more than 200 levels)
