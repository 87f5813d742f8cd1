// Static arrays with their bounds, dynamic ones sized by SetLength; Length, High, Low; a static
// array is copied when assigned, a dynamic one shared; characters of a string set in place.
var rooms: array[1..3] of Integer;
  copyOf: array[1..3] of Integer;
  names: array of String;
  s: String;
  i, total: Integer;

function Sum(values: array of Integer): Integer;
var k: Integer;
begin
  Result := 0;
  for k := Low(values) to High(values) do
    Result := Result + values[k];
end;

procedure Grow;
var local: array[0..1] of String;
begin
  local[0] := 'a';
  local[1] := local[0] + 'b';
  WriteLn(local[1], ' ', Length(local));
end;

begin
  for i := Low(rooms) to High(rooms) do
    rooms[i] := i * 100;
  copyOf := rooms;
  copyOf[1] := 7;
  Inc(rooms[2], 5);
  WriteLn(rooms[1], ' ', rooms[2], ' ', copyOf[1], ' ', Length(rooms), ' ', Low(rooms), ' ', High(rooms));
  WriteLn(Length(names), ' ', High(names));
  SetLength(names, 2);
  names[0] := 'Ayşe';
  names[1] := 'Can';
  SetLength(names, 3);
  WriteLn(Length(names), ' ', names[1], ' [', names[2], ']');
  total := Sum(rooms);
  WriteLn(total);
  Grow;
  Grow;
  s := 'kapı';
  s[4] := 'i';
  s[1] := 'K';
  WriteLn(s, ' ', Low(s), ' ', High(s));
  try
    rooms[4] := 1;
  except
    on E: ERangeError do WriteLn(E.Message);
  end;
  try
    s[9] := 'x';
  except
    on E: ERangeError do WriteLn(E.Message);
  end;
  names[5] := 'x';
end.
// expect: 100 205 7 3 1 3
// expect: 0 -1
// expect: 3 Can []
// expect: 605
// expect: ab 2
// expect: ab 2
// expect: Kapi 1 4
// expect: Index 4 out of range (1..3)
// expect: Index 9 out of range (1..4)
// expect-error: 56:3: Index 5 out of range (0..2)
