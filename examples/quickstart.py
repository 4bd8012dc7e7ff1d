"""Prints the installed korvane version."""

import korvane

print("korvane", korvane.__version__)
