"""Desktop tests."""

TESTS = {}
