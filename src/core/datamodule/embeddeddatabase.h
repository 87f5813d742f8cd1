#pragma once
#include <QString>

class TKorvaneDB;

// Makes a new SQLite hotel database at "file" from the creation script, optionally with the demo
// hotel. Built under a temporary name and moved into place at the end, so a failed creation leaves
// nothing half-made. One attempt; false with the message.
bool CreateEmbeddedDatabase(const QString &file, bool withDemoHotel, QString *error);

// The creation script's text (batches separated by lines beginning with "GO").
QString EmbeddedCreationScript();

// The demo hotel: a branch, agencies, rooms, and reservations ('R') and in-house stays ('I') around
// today with one to three guests each and a few folio postings. Deterministic for a given day.
bool FillDemoHotel(TKorvaneDB &db, QString *error);

// Adds "count" reservations with one to three guests each (for benchmarks and large lists).
// Returns the number added; -1 with the message on failure.
int AddDemoReservations(TKorvaneDB &db, int count, QString *error);
