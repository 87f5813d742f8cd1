// Objects of the host: properties read and written, methods called, host routines.
begin
  WriteLn(Guest.Name, ' ', Guest.Room);
  Guest.Room := Guest.Room + 1;
  Guest.Name := 'Zeynep';
  WriteLn(Guest.Greet('Hoş geldiniz'), ' ', Guest.Room);
  Beep;
  if Confirm('Yaz?') then WriteLn('written');
  ShowMessage('Tamam');
  Guest.Floor := 3;
end.
// confirm: yes
// expect: Ayşe 101
// expect: Hoş geldiniz, Zeynep 102
// expect: beep
// expect: confirm: Yaz?
// expect: written
// expect: message: Tamam
// expect-error: 10:3: TGuest has no property 'Floor' that can be set
