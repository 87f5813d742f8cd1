#!/usr/bin/python3
"""Runs the end-to-end suite against the built station.

    /usr/bin/python3 tests/e2e/run.py [--station build/src/kartbas] [--ctl build/src/kartbasctl]
                                      [--failures build/e2e-failures] [-k NAME ...] [-q]

-k selects cases whose name contains NAME (unittest's -k). Each failure leaves NAME.png (the screen),
NAME.json (the last UI snapshot) and NAME.log (the station's output) in the failures folder.
"""

import argparse
import os
import sys
import unittest

sys.dont_write_bytecode = True   # nothing written into the source tree

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--station", default=os.path.join(TOP, "build", "src", "kartbas"))
    parser.add_argument("--ctl", default=os.path.join(TOP, "build", "src", "kartbasctl"))
    parser.add_argument("--failures", default=os.path.join(TOP, "build", "e2e-failures"))
    parser.add_argument("-k", dest="patterns", action="append", default=[])
    parser.add_argument("-q", dest="quiet", action="store_true")
    args = parser.parse_args()

    for program in (args.station, args.ctl):
        if not os.access(program, os.X_OK):
            sys.exit("not an executable: %s (build first)" % program)

    sys.path.insert(0, HERE)
    import driver
    driver.STATION = os.path.abspath(args.station)
    driver.CTL = os.path.abspath(args.ctl)
    driver.FAILURE_DIR = os.path.abspath(args.failures)
    missing = driver.missing_tools()
    if missing:
        sys.exit("missing programs: %s (scripts/install-deps.sh installs them)" % ", ".join(missing))

    loader = unittest.TestLoader()
    loader.testNamePatterns = ["*%s*" % p if "*" not in p else p for p in args.patterns] or None
    suite = loader.discover(HERE, pattern="test_*.py", top_level_dir=HERE)
    if suite.countTestCases() == 0:
        sys.exit("no case matches %s" % args.patterns)
    try:
        result = unittest.TextTestRunner(verbosity=1 if args.quiet else 2).run(suite)
    finally:
        driver.kill_all()
        driver.remove_folders()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
