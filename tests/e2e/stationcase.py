"""The fixture of the end-to-end cases: a screen per case, a fresh home per station, a screenshot, the
last UI snapshot and the station's output kept for every failure, a time limit per case."""

import contextlib
import functools
import glob
import json
import os
import signal
import unittest

import driver

CASE_TIME_LIMIT = 60


class CaseTimeout(AssertionError):
    pass


def _on_alarm(signum, frame):
    raise CaseTimeout("the case ran longer than %d s" % CASE_TIME_LIMIT)


def _guarded(method):
    @functools.wraps(method)
    def run(self, *args, **kwargs):
        previous = signal.signal(signal.SIGALRM, _on_alarm)
        signal.alarm(CASE_TIME_LIMIT)
        try:
            return method(self, *args, **kwargs)
        except unittest.SkipTest:
            raise
        except BaseException:
            self.keep_evidence()
            raise
        finally:
            signal.alarm(0)
            signal.signal(signal.SIGALRM, previous)
    return run


class StationCase(unittest.TestCase):
    """Every test_ method runs guarded: on any failure the screen is saved before the screen goes."""

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        for name, value in list(vars(cls).items()):
            if name.startswith("test") and callable(value):
                setattr(cls, name, _guarded(value))

    def setUp(self):
        if driver.FAILURE_DIR:
            for old in glob.glob(self.evidence_base() + "*"):
                os.remove(old)   # what an earlier run left must not pass for this run's failure
        self.tmp = driver.temporary_folder()
        self.addCleanup(driver.remove_folders)
        self.screen = driver.Screen()
        self.addCleanup(self.screen.stop)
        self.screen.start()
        self.stations = []
        self.station = None

    def launch(self):
        """Starts a station on a new home; stopped at the end of the case."""
        station = driver.Station(self.screen, os.path.join(self.tmp, "station%d" % len(self.stations)))
        self.addCleanup(station.stop)
        station.start()
        self.stations.append(station)
        self.station = station
        return station

    def signed_in(self):
        """A started station signed in as S, its console showing the guest list."""
        station = self.launch()
        station.sign_in()
        station.wait_for(lambda s: [g for g in s["grids"] if g["objectName"] == "DBG" and len(g["rows"]) >= 3],
                         20, "at least three guests in the list")
        return station

    @contextlib.contextmanager
    def variant(self, name):
        """One row of a case table: a sub-test with a station of its own and evidence of its own."""
        with self.subTest(name):
            signal.alarm(CASE_TIME_LIMIT)   # each row gets the whole limit; a sub-test swallows a time-out
            try:
                yield
            except unittest.SkipTest:
                raise
            except BaseException:
                self.keep_evidence(name)
                raise
            finally:
                if self.station is not None:
                    self.station.stop()
                    self.station = None

    def evidence_base(self, variant=None):
        name = self.id().split(".", 1)[-1]
        if variant:
            name += "-" + variant
        return os.path.join(driver.FAILURE_DIR, "".join(c if c.isalnum() or c in "._-" else "_" for c in name))

    def keep_evidence(self, variant=None):
        if not driver.FAILURE_DIR or not self.screen.display:
            return
        base = self.evidence_base(variant)
        try:
            self.screen.screenshot(base + ".png")
        except Exception as error:  # the evidence must never hide the failure
            print("no screenshot: %s" % error)
        if self.station is not None:
            with open(base + ".log", "w", encoding="utf-8") as f:
                f.write(self.station.output())
            if self.station.last is not None:
                with open(base + ".json", "w", encoding="utf-8") as f:
                    json.dump(self.station.last, f, ensure_ascii=False, indent=1)
