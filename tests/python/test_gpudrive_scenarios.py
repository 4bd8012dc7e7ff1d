"""The scenario fixtures of the C++ scenario tests (tests/data/gpudrive/scenarios/) are YAML
as PyYAML reads it, but for the two meant not to be."""

import pathlib

import pytest
import yaml

SCENARIOS = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" / "gpudrive" / "scenarios"


def test_the_scenario_fixtures_are_yaml():
    refused = {"syntax_error.yaml", "unknown_anchor.yaml"}
    for path in sorted(SCENARIOS.glob("*.yaml")):
        text = path.read_text(encoding="utf-8")
        if path.name in refused:
            with pytest.raises(yaml.YAMLError):
                list(yaml.compose_all(text, Loader=yaml.SafeLoader))
        else:
            list(yaml.compose_all(text, Loader=yaml.SafeLoader))
