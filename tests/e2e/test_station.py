"""The front desk's paths through the real station, as a clerk takes them."""

import os
import re
import shutil
import time

import driver
from driver import CONSOLE_TITLE, SIGN_IN_TITLE, DriverError
from stationcase import StationCase

# The English texts a hotel puts into a new home's LANG/ before its first start.
LANG_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LANG", "LANGSENT.sql")


# ---- reading the database ----

def table_exists(station, table):
    return bool(station.query("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", table))


def key_log(station):
    if not table_exists(station, "ANAHTARLOG"):
        return []
    return station.query("SELECT KNO, ODANO, ANAHTARNO FROM ANAHTARLOG ORDER BY ANAHTARLOGID")


def card_numbers(station):
    """Every guest's recorded card number by (KNO, SIRA)."""
    return {(r["KNO"], r["SIRA"]): r["MKARTNO"]
            for r in station.query("SELECT KNO, SIRA, MKARTNO FROM REZKISI")}


def guest_of(station, values):
    """The (KNO, SIRA, ODANO) of the guest a grid row shows: its room, its number in the reservation, its name."""
    rows = station.query(
        "SELECT K.KNO, K.SIRA, R.ODANO FROM REZKISI K JOIN RES R ON R.KNO = K.KNO "
        "WHERE R.ODANO = ? AND K.SIRA = ? AND IFNULL(K.AD, '') || ' ' || IFNULL(K.SOYAD, '') = ? "
        "AND R.DURUM IN ('R', 'I')",
        values["ODANO"], int(values["SIRA"]), values["ADI"])
    if len(rows) != 1:
        raise DriverError("the row %r matches %d guests" % (values, len(rows)))
    return rows[0]["KNO"], rows[0]["SIRA"], rows[0]["ODANO"]


# ---- reading the console ----

def guest_grid(snap):
    for g in snap["grids"]:
        if g["objectName"] == "DBG" and g["window"] == CONSOLE_TITLE:
            return g
    return None


def highlighted(snap):
    """The values of the guest the list highlights: its current row, the only one selected."""
    g = guest_grid(snap)
    if g is None or g["currentRow"] < 0 or g["selectedRows"] != [g["currentRow"]]:
        return None
    for r in g["rows"]:
        if r["row"] == g["currentRow"]:
            return r["values"]
    return None


def panel_names(station, snap, values):
    """Whether the card panel's guest label names that guest (room and name)."""
    label = station.widgets_of(snap, "lblGuest", CONSOLE_TITLE)
    text = label[0].get("text", "") if label else ""
    return values["ODANO"] in text and values["ADI"] in text


class ConsoleCase(StationCase):
    """Cases on a signed-in console."""

    def answer_message(self, station):
        """Answers the box in front with Return and gives its text."""
        box = station.wait_message()
        station.wait_for(lambda s: any(w["active"] and w["id"] == box["id"] for w in s["windows"]), 10,
                         "the message box to have the keyboard")
        station.key("Return")
        station.wait_for(lambda s: not any(w["id"] == box["id"] for w in s["windows"]), 10, "the message box to close")
        return box["text"]

    def write_card(self, station):
        """Kart Yaz, then the result's message answered; gives the message."""
        station.click_widget("SpeedButton1", CONSOLE_TITLE)
        return self.answer_message(station)

    def wait_rows(self, station, count, mode="table"):
        return station.wait_for(lambda s: (g := guest_grid(s)) and g["mode"] == mode and len(g["rows"]) >= count and g,
                                15, "%d rows in the %s view" % (count, mode))

    def select_row(self, station, index, mode="table"):
        """Clicks the index-th visible row (or card) of the guest list; gives its values once highlighted."""
        target = self.wait_rows(station, index + 1, mode)["rows"][index]
        station.click(target["rect"])
        station.wait_for(lambda s: highlighted(s) == target["values"], 10,
                         "row %d (%s) to be highlighted" % (index, target["values"]))
        return target["values"]

    def panel_follows(self, station, values):
        """Whether the card panel comes to name the highlighted guest (checked after the key, which matters more)."""
        try:
            station.wait_for(lambda s: panel_names(station, s, values), 3, "the panel to name the guest")
            return True
        except DriverError:
            return False

    def assert_one_key_for(self, station, guest, before):
        """Only that guest's card number changed, one key in the log for its reservation and room, and the
        card on the encoder opens that room's lock."""
        kno, sira, room = guest
        keys = station.wait_for(lambda s: key_log(station) or None, 10, "a key in ANAHTARLOG")
        after = card_numbers(station)
        changed = sorted(k for k in after if after[k] != before.get(k))
        self.assertEqual([(kno, sira)], changed, "card numbers changed for guests (KNO, SIRA) %s; the highlighted "
                                                 "guest is %s" % (changed, (kno, sira)))
        self.assertEqual(1, len(keys), keys)
        self.assertEqual((kno, room), (keys[0]["KNO"], keys[0]["ODANO"]), "the key was logged for another guest")
        self.assertEqual(keys[0]["ANAHTARNO"], after[(kno, sira)])
        card = station.ctl("encoder", "show")
        lock = station.query("SELECT LOCKNO FROM KAPIKILITODALAR WHERE ODANO = ?", room)[0]["LOCKNO"]
        self.assertRegex(card, r"Kind: guest, .* serial %s\b" % re.escape(keys[0]["ANAHTARNO"]))
        self.assertRegex(card, r"lock number %s\b" % re.escape(lock))

    def guest_apart_from_first(self, grid):
        """The index of the first visible row in another room and at another place in its reservation than
        the first row, so that a key for the wrong reservation or the wrong guest of it both show."""
        first = grid["rows"][0]["values"]
        for index, row in enumerate(grid["rows"]):
            if row["values"]["ODANO"] != first["ODANO"] and row["values"]["SIRA"] != first["SIRA"]:
                return index
        raise DriverError("no visible guest differs from the first in room and place")


class SignInTest(StationCase):
    def test_cancel_at_sign_in_ends_the_station(self):
        cancels = {
            "button": lambda station: station.click_widget("BitBtn2", SIGN_IN_TITLE),
            "escape": lambda station: station.key("Escape"),
        }
        for name, cancel in cancels.items():
            with self.variant(name):
                station = self.launch()
                station.wait_window(SIGN_IN_TITLE, timeout=30)
                station.wait_for(lambda s: s["focus"].get("objectName") == "EUserKodu", 10, "the user-code box")
                cancel(station)
                question = station.widget("LblMsg")
                self.assertEqual("Program Kapanacaktır ; Emin misiniz ?", question["text"])
                station.click_widget("btnYes", question["window"])
                station.wait_exit(5)
                self.assertEqual([], key_log(station))


class CardWriteTest(ConsoleCase):
    def assert_panel_named(self, followed, values):
        self.assertTrue(followed, "the card panel did not name the highlighted guest %s %s" % (values["ODANO"], values["ADI"]))

    def test_key_is_written_for_the_clicked_guest(self):
        station = self.signed_in()
        before = card_numbers(station)
        values = self.select_row(station, self.guest_apart_from_first(self.wait_rows(station, 3)))
        followed = self.panel_follows(station, values)
        self.assertIn("Kart Kullanıma Hazır", self.write_card(station))
        self.assert_one_key_for(station, guest_of(station, values), before)
        self.assert_panel_named(followed, values)

    def test_key_is_written_for_the_highlighted_card_of_the_rack(self):
        def by_click(station):
            return self.select_row(station, self.guest_apart_from_first(self.wait_rows(station, 3, "cards")), "cards")

        def by_arrows(station):
            target = self.guest_apart_from_first(self.wait_rows(station, 3, "cards"))
            self.select_row(station, 0, mode="cards")
            station.key(*["Right"] * target)
            return station.wait_for(lambda s: (v := highlighted(s)) and v == guest_grid(s)["rows"][target]["values"] and v,
                                    10, "the highlight to move %d cards on" % target)

        for name, choose in (("click", by_click), ("arrow-keys", by_arrows)):
            with self.variant(name):
                station = self.signed_in()
                before = card_numbers(station)
                station.click_widget("cbRack", CONSOLE_TITLE)
                self.wait_rows(station, 3, mode="cards")
                values = choose(station)
                followed = self.panel_follows(station, values)
                self.assertIn("Kart Kullanıma Hazır", self.write_card(station))
                self.assert_one_key_for(station, guest_of(station, values), before)
                self.assert_panel_named(followed, values)

    def test_key_after_a_failed_write_is_for_the_guest_shown(self):
        station = self.signed_in()
        before = card_numbers(station)
        self.select_row(station, self.guest_apart_from_first(self.wait_rows(station, 3)))
        station.ctl("encoder", "remove-card")
        self.assertNotIn("Kart Kullanıma Hazır", self.write_card(station))
        self.assertEqual([], key_log(station), "a key was recorded without a card")
        station.ctl("encoder", "place-card", "--blank")
        # Whatever the failed write did to the list, the key must go to the guest highlighted now.
        values = highlighted(station.snapshot())
        self.assertIsNotNone(values, "the list highlights no guest after the failed write")
        followed = self.panel_follows(station, values)
        self.assertIn("Kart Kullanıma Hazır", self.write_card(station))
        self.assert_one_key_for(station, guest_of(station, values), before)
        self.assert_panel_named(followed, values)


class GuestListKeysTest(ConsoleCase):
    def answer_any_messages(self, station, settle=1.5):
        """Answers every box that comes up until none has come for settle seconds; gives their texts."""
        answered = []
        end = time.monotonic() + settle
        try:
            while time.monotonic() < end:
                if any(w["activeModal"] for w in station.snapshot()["windows"]):
                    answered.append(station.wait_message()["text"])
                    self.answer_message(station)
                    end = time.monotonic() + settle
                else:
                    time.sleep(0.1)
        except DriverError:
            if station.alive():
                raise
            # It ended; the caller says so with what was answered.
        return answered

    def assert_console_stays(self, station, answered):
        time.sleep(1)
        self.assertTrue(station.alive(), "the station ended with %s after the boxes %r; output:\n%s"
                        % (station.process.poll(), answered, station.output()[-2000:]))
        station.wait_window(CONSOLE_TITLE, active=False)

    def test_enter_on_the_last_cell_keeps_the_station(self):
        station = self.signed_in()
        grid = guest_grid(station.snapshot())
        row = grid["rows"][1]
        last = grid["columns"][-1]
        self.screen.click(last["rect"][0] + last["rect"][2] // 2, row["rect"][1] + row["rect"][3] // 2)
        station.wait_for(lambda s: highlighted(s) == row["values"], 10, "the clicked row to be highlighted")
        station.key("Return")
        answered = self.answer_any_messages(station)
        self.assert_console_stays(station, answered)
        # The clerk goes on: the list still takes a click.
        other = guest_grid(station.snapshot())["rows"][2]
        station.click(other["rect"])
        station.wait_for(lambda s: highlighted(s) == other["values"], 10, "another row to be highlighted")
        self.assert_console_stays(station, answered)

    def test_escape_in_the_filter_row_cancels_the_edit(self):
        station = self.signed_in()
        grid = guest_grid(station.snapshot())
        rows_before = grid["rowCount"]

        def name_filter(snap):
            return next(c for c in guest_grid(snap)["columns"] if c["field"] == "ADI")
        cell = name_filter(station.last)
        station.click(cell["filterRect"])
        station.wait_for(lambda s: s["focus"].get("rect") == cell["filterRect"], 10, "the name's filter cell to have the keyboard")
        station.type("xyz")
        station.wait_for(lambda s: name_filter(s).get("filterText") == "xyz", 10, "the typed letters in the filter cell")
        station.key("Escape")
        self.assert_console_stays(station, self.answer_any_messages(station))
        after = station.snapshot()
        self.assertEqual("", name_filter(after).get("filterText"), "Esc left the typed letters")
        self.assertEqual(rows_before, guest_grid(after)["rowCount"], "the cancelled filter was applied")


class LockRoomTest(ConsoleCase):
    TITLE = "Kapı Kilit Oda Tanimlari"

    def open_lock_rooms(self, station):
        station.click_action("Ayarlar", window=CONSOLE_TITLE)
        station.click_action("Kapı Kilit Oda Tanımları")
        # The system password is empty on a new home: its prompt is confirmed empty.
        front = station.wait_for(lambda s: next((w for w in s["windows"] if w["activeModal"]), None), 15,
                                 "the password prompt or the lock room list")
        if front["objectName"] == "FSifreGir":
            station.key("Return")
        station.wait_window(self.TITLE)

    def lock_rooms(self, station):
        return station.query("SELECT ODANO, KAPIKILITODANO, LOCKNO FROM KAPIKILITODALAR ORDER BY ODANO")

    def test_lock_number_typed_into_a_new_row_is_saved(self):
        station = self.signed_in()
        self.open_lock_rooms(station)
        station.click_action(name="AEkle", window=self.TITLE)
        station.type("302")
        station.key("Tab")
        station.type("302")
        station.key("Tab")
        station.type("3020")
        station.wait_for(lambda s: s["focus"].get("text") == "3020" and s["focus"]["window"] == self.TITLE, 10,
                         "3020 in the open cell")
        # A clerk clicks "Kaydet" whatever state it shows; the stored row tells whether it worked.
        save = station.click_action(name="AKaydet", window=self.TITLE, require_enabled=False)
        self.answer_if_asked(station)
        station.click_action(name="Kapat", window=self.TITLE)
        self.answer_if_asked(station)
        station.wait_no_window(self.TITLE)
        rows = station.query("SELECT ODANO, KAPIKILITODANO, LOCKNO FROM KAPIKILITODALAR WHERE ODANO = '302'")
        self.assertEqual(1, len(rows), rows)
        self.assertEqual("3020", rows[0]["LOCKNO"],
                         "the lock number typed last was not stored (Kaydet was %s)"
                         % ("enabled" if save["enabled"] else "disabled"))

    def test_a_new_row_missing_a_required_field_changes_no_other_row(self):
        station = self.signed_in()
        # An administrator made the lock number required ("Zorunlu Alanları Seç").
        station.execute("INSERT INTO FORMLAR (FORMADI, ZORUNLUALAN, LGIRIS) VALUES ('KAPIKILITODALAR', 'LOCKNO,', 1)")
        before = self.lock_rooms(station)
        self.open_lock_rooms(station)
        station.click_action(name="AEkle", window=self.TITLE)
        station.type("302")
        station.key("Tab")
        station.type("302")
        station.key("Tab")
        station.key("Tab")   # leaves the lock number empty
        text = self.answer_message(station)
        self.assertIn("LOCKNO", text.upper())
        station.type("555")
        station.click_action(name="AKaydet", window=self.TITLE, require_enabled=False)
        self.answer_if_asked(station)
        after = self.lock_rooms(station)
        added = [r for r in after if r not in before]
        self.assertEqual([{"ODANO": "302", "KAPIKILITODANO": "302", "LOCKNO": "555"}], added)
        self.assertEqual(before, [r for r in after if r["ODANO"] != "302"], "an existing room's lock changed")
        changes = station.query("SELECT ISLEM, KAYITNO FROM LOG WHERE [TABLE] = 'KAPIKILITODALAR'")
        self.assertEqual([{"ISLEM": "EKLE", "KAYITNO": "302"}], changes)

    def test_a_refused_duplicate_copy_shows_one_message_and_no_audit_row(self):
        station = self.signed_in()
        before = self.lock_rooms(station)
        self.open_lock_rooms(station)
        grid = station.grid(window=self.TITLE)
        station.click(grid["rows"][0]["rect"])
        station.click_action(name="ACogalt", window=self.TITLE)
        station.click_action(name="AKaydet", window=self.TITLE, require_enabled=False)
        self.answer_message(station)
        time.sleep(1.0)
        snap = station.snapshot()
        boxes = [w for w in snap["windows"] if w["activeModal"] and w["title"] != self.TITLE]
        self.assertEqual([], boxes, "a second message followed the first")
        self.assertEqual(before, self.lock_rooms(station))
        self.assertEqual([], station.query("SELECT ISLEM FROM LOG WHERE [TABLE] = 'KAPIKILITODALAR'"))

    def answer_if_asked(self, station):
        time.sleep(0.5)
        snap = station.snapshot()
        box = next((w for w in snap["windows"] if w["activeModal"] and w["title"] != self.TITLE), None)
        if box is not None:
            self.answer_message(station)


class EnglishLockRoomTest(ConsoleCase):
    """The lock-room list on a station whose first user is English: the tool bar's letters are the English
    captions' (Alt+S "Save"), and a deletion's question is answered No by Enter."""
    CONSOLE = "Korvane Door Card"
    TITLE = "Door Lock Room Definitions"

    def english_station(self):
        station = driver.Station(self.screen, os.path.join(self.tmp, "station%d" % len(self.stations)))
        os.makedirs(os.path.join(station.home, "LANG"))
        shutil.copy(LANG_FILE, os.path.join(station.home, "LANG", "LANGSENT.sql"))
        self.addCleanup(station.stop)
        station.start()
        self.stations.append(station)
        self.station = station
        station.sign_in(console_title=self.CONSOLE)
        return station

    def lock_rooms(self, station):
        return station.query("SELECT ODANO, KAPIKILITODANO, LOCKNO FROM KAPIKILITODALAR ORDER BY ODANO")

    def boxes(self, station):
        snap = station.snapshot()
        return [w["title"] for w in snap["windows"] if w["activeModal"] and w["title"] != self.TITLE]

    def test_alt_s_saves_and_enter_does_not_delete(self):
        station = self.english_station()
        before = self.lock_rooms(station)
        station.click_action("Settings", window=self.CONSOLE)
        station.click_action(self.TITLE)
        front = station.wait_for(lambda s: next((w for w in s["windows"] if w["activeModal"]), None), 15,
                                 "the password prompt or the lock room list")
        if front["objectName"] == "FSifreGir":
            station.key("Return")
        station.wait_window(self.TITLE)
        self.assertEqual("&Save", station.action(name="AKaydet", window=self.TITLE)["text"])
        grid = station.grid(window=self.TITLE)
        station.click(grid["rows"][1]["rect"])

        # Alt+S on the list: nothing to save; no question, nothing deleted.
        station.key("alt+s")
        time.sleep(1.0)
        self.assertEqual([], self.boxes(station))
        self.assertEqual(before, self.lock_rooms(station))

        # Alt+E edits the cell; Alt+S stores it without a question.
        station.key("alt+e")
        station.wait_for(lambda s: "gridTable" in s["focus"].get("path", "") and "text" in s["focus"]
                         and s["focus"]["window"] == self.TITLE, 10, "the cell open for typing")
        station.key("ctrl+a")
        station.type("7777")
        station.wait_for(lambda s: s["focus"].get("text") == "7777", 10, "7777 in the open cell")
        station.key("alt+s")
        after = station.wait_for(lambda s: (rows := self.lock_rooms(station)) != before and rows, 10,
                                 "the typed value stored")
        self.assertEqual([], self.boxes(station))
        self.assertEqual(len(before), len(after), "a row was added or deleted")
        changed = [r for r in after if r not in before]
        self.assertEqual(1, len(changed), changed)
        self.assertIn("7777", [str(v) for v in changed[0].values()])

        # Alt+D asks; Enter answers No and nothing is deleted.
        station.key("alt+d")
        box = station.wait_message()
        self.assertIn("selected records will be deleted", box["text"])
        self.assertEqual(self.CONSOLE, box["title"])
        station.key("Return")
        station.wait_for(lambda s: not any(w["id"] == box["id"] for w in s["windows"]), 10, "the question to close")
        self.assertEqual(after, self.lock_rooms(station))
        self.assertEqual([], station.query("SELECT ISLEM FROM LOG WHERE [TABLE] = 'KAPIKILITODALAR' AND ISLEM = 'SIL'"))


class ScriptsOffTest(StationCase):
    def test_no_scripts_starts_the_station_without_its_stored_scripts(self):
        """A stored script on the console runs at every start; with --no-scripts it does not, and the status bar
        says that scripts are off, so that an administrator can always get in to repair a script."""
        station = self.signed_in()
        station.stop()
        station.execute("UPDATE FORMLAR SET FSCRIPT = ?, TASARIMAKTIF = 1 WHERE FORMADI = 'FMain'",
                        "procedure onFormAfterShow;\nbegin\n"
                        "  FSDM.DB.Execute('CREATE TABLE BETIKCALISTI (X INTEGER)');\nend;\n")
        self.assertTrue(station.query("SELECT 1 FROM FORMLAR WHERE FORMADI = 'FMain' AND FSCRIPT IS NOT NULL"),
                        "the console has its row")

        station.start("--no-scripts")
        station.sign_in()
        label = station.widget("SBScriptsOff", CONSOLE_TITLE)
        self.assertIn("Betikler kapalı", label.get("text", ""))
        self.assertFalse(table_exists(station, "BETIKCALISTI"), "the stored script ran with scripts off")
        station.stop()

        station.start()
        station.sign_in()
        station.wait_for(lambda s: table_exists(station, "BETIKCALISTI"), 15, "the stored script to run")
        self.assertFalse(station.widgets_of(station.snapshot(), "SBScriptsOff", CONSOLE_TITLE))


class RightsTest(ConsoleCase):
    """Who may change users and rights, tried as the user would with the real paste."""

    RIGHTS_FORM = "Yetki Tanımlama"
    USER_FORM = "Kullanıcı Tanımları"
    HACK = "KODU\tADI\tSIFRESI\tYETKISI\nHACK\tHacker\tX\t7"
    LOW_LEVEL = "Yetki Seviyeniz 4 ten büyük olmalıdır"

    def prepared(self, *statements):
        """A station on a new home changed first as an administrator's tool would, then started."""
        station = driver.Station(self.screen, os.path.join(self.tmp, "station%d" % len(self.stations)))
        self.addCleanup(station.stop)
        station.ctl("init")
        for sql in statements:
            station.execute(sql)
        station.start()
        self.stations.append(station)
        self.station = station
        return station

    def with_user(self, code, level, group=None):
        """The rights system on and one user (in a group of that level, or of the level itself)."""
        statements = ["DELETE FROM [USER]",
                      "DELETE FROM CONFIG WHERE SECTIONSTR='Yetkilendirme' AND KEYNAME='Güvenlik Sistemi Devrede'",
                      "INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) "
                      "VALUES ('HOTEL', 'Yetkilendirme', 'Güvenlik Sistemi Devrede', '1')"]
        if group:
            statements.append("INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU) VALUES ('%s', 'Grup', %d, 1)"
                              % (group, level))
        statements.append("INSERT INTO [USER] (KODU, ADI, YETKISI, YGRUBU, GRUBU) VALUES ('%s', 'Kullanici', %d, 0, %s)"
                          % (code, 1 if group else level, "'%s'" % group if group else "NULL"))
        station = self.prepared(*statements)
        station.sign_in(code)
        return station

    def confirm_empty_system_password(self, station):
        front = station.wait_for(lambda s: next((w for w in s["windows"] if w["activeModal"]), None), 15,
                                 "the system password prompt")
        self.assertEqual("FSifreGir", front["objectName"])
        station.key("Return")

    def users(self, station):
        return station.query("SELECT KODU, YETKISI FROM [USER] ORDER BY KODU")

    def test_a_level_one_user_pastes_no_user(self):
        station = self.with_user("ALI", 1, group="G1")
        before = self.users(station)
        self.screen.set_clipboard(self.HACK)
        station.click_action("Araçlar", window=CONSOLE_TITLE)
        station.click_action("Form Yetki Tanımları", container="mnuAraclar")
        self.confirm_empty_system_password(station)
        station.wait_window(self.RIGHTS_FORM)
        # The rights rows take no paste from this user (as Ekle, the entry is off) ...
        station.click_action("Araçlar", window=self.RIGHTS_FORM)
        paste = station.action("Clipboarddaki bilgileri yapıştır", container="mnuAraclar")
        self.assertFalse(paste["enabled"], "the paste is offered to a level-1 user")
        station.key("Escape")
        # ... and the user form does not open for him.
        station.click_widget("btnKullaniciTanimlari", self.RIGHTS_FORM)
        self.assertEqual(self.LOW_LEVEL, self.answer_message(station))
        self.assertFalse(station.windows_of(station.snapshot(), self.USER_FORM), "the user form opened")
        self.assertEqual(before, self.users(station), "a user was added or changed")
        self.assertEqual([], station.query("SELECT KODU FROM USERD"))

    def test_a_pasted_user_above_the_pasters_level_is_not_stored(self):
        station = self.with_user("MUDUR", 5)
        before = self.users(station)
        self.screen.set_clipboard(self.HACK)
        station.click_action("Ayarlar", window=CONSOLE_TITLE)
        station.click_action("Kullanıcı Tanımları")
        self.confirm_empty_system_password(station)
        station.wait_window(self.USER_FORM)
        station.click_action("Araçlar", window=self.USER_FORM)
        station.click_action("Clipboarddaki bilgileri yapıştır", container="mnuAraclar")
        # The transfer code, then the question whether the first line holds the titles.
        station.wait_for(lambda s: any(w["activeModal"] and w["objectName"] == "FSifreGir" for w in s["windows"]), 15,
                         "the transfer code prompt")
        station.type("123")
        station.key("Return")
        question = station.wait_message()
        self.assertIn("kolon başlıkları", question["text"])
        station.key("Return")
        station.wait_for(lambda s: not any(w["id"] == question["id"] for w in s["windows"]), 10, "the question to close")
        text = self.answer_message(station)
        self.assertIn("Kendi yetki seviyenizden yüksek", text)
        self.assertEqual(before, self.users(station), "the pasted user was stored")


class ReservationRequestTest(ConsoleCase):
    """Another program asks the station to show a reservation (kartbasctl show-reservation)."""

    def in_house_reservation(self, station, besides):
        rows = station.query("SELECT R.KNO FROM RES R WHERE R.DURUM = 'I' AND IFNULL(R.ODANO, '') <> '' AND R.KNO <> ? "
                             "AND EXISTS (SELECT 1 FROM REZKISI K WHERE K.KNO = R.KNO) ORDER BY R.KNO", besides)
        self.assertTrue(rows, "the demo hotel has no other in-house reservation")
        return rows[0]["KNO"]

    def shows_reservation(self, station, kno):
        def shown(snap):
            values = highlighted(snap)
            return values is not None and guest_of(station, values)[0] == kno
        return shown

    def test_kart_no_sil_with_a_request_under_its_question_clears_the_guest_it_named(self):
        station = self.signed_in()
        values = self.select_row(station, self.guest_apart_from_first(self.wait_rows(station, 3)))
        kno, sira, room = guest_of(station, values)
        station.execute("UPDATE REZKISI SET MKARTNO = '0000D001' WHERE KNO = ? AND SIRA = ?", kno, sira)
        station.key("F5")
        station.wait_for(lambda s: (v := highlighted(s)) and v["ADI"] == values["ADI"] and v["MKARTNO"], 10,
                         "the card number to show on the highlighted guest")
        other = self.in_house_reservation(station, kno)
        before = card_numbers(station)

        station.click_widget("cxButton1", CONSOLE_TITLE)
        question = station.wait_message()
        self.assertIn(room, question["text"])
        self.assertIn(values["ADI"], question["text"])
        # The request is answered while the question is open, but the list stays on the guest named.
        self.assertEqual("OK", station.ctl("show-reservation", str(other)).strip())
        time.sleep(0.5)
        snap = station.snapshot()
        self.assertTrue(any(w["id"] == question["id"] for w in snap["windows"]), "the question closed by itself")
        self.assertEqual(values["ADI"], (highlighted(snap) or {}).get("ADI"), "the list moved under the question")
        self.assertFalse(station.widgets_of(snap, "cbCin", CONSOLE_TITLE)[0]["checked"])

        station.click_widget("btnYes", question["title"])
        station.wait_for(lambda s: not any(w["id"] == question["id"] for w in s["windows"]), 10, "the question to close")
        after = card_numbers(station)
        self.assertEqual("", after[(kno, sira)], "the guest named kept its card number")
        self.assertEqual([(kno, sira)], [k for k in after if after[k] != before.get(k)])
        # Then the request is served.
        station.wait_for(self.shows_reservation(station, other), 15, "reservation %s to be shown" % other)
        self.assertTrue(station.widget("cbCin", CONSOLE_TITLE)["checked"])

    def test_a_second_station_takes_the_requests_over_when_the_first_closes(self):
        first = self.signed_in()
        second = driver.Station(self.screen, os.path.join(self.tmp, "second"))
        os.makedirs(second.folder)
        second.home = first.home
        second.runtime_dir = first.runtime_dir   # the same user's session
        self.addCleanup(second.stop)
        second.start()
        self.stations.append(second)
        warning = second.wait_message(timeout=30)
        self.assertIn("zaten açık", warning["text"])
        second.key("Return")
        second.sign_in()
        second.wait_console()

        first.activate(CONSOLE_TITLE)
        first.click_action(name="Kapat", window=CONSOLE_TITLE)
        question = first.widget("LblMsg")
        self.assertEqual("Program Kapanacaktır ; Emin misiniz ?", question["text"])
        first.click_widget("btnYes", question["window"])
        first.wait_exit(10)

        self.station = second
        other = self.in_house_reservation(second, 0)
        end = time.monotonic() + 10
        while True:
            answer = second.ctl("show-reservation", str(other), check=False).strip()
            if answer == "OK" or time.monotonic() > end:
                break
            time.sleep(0.5)
        self.assertEqual("OK", answer)
        second.wait_for(self.shows_reservation(second, other), 15, "reservation %s to be shown" % other)
