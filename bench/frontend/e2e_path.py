"""Puts the real-window tests' helpers (tests/e2e) on the import path of the window benchmarks."""

import os
import sys

E2E = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e")
if E2E not in sys.path:
    sys.path.insert(0, E2E)
