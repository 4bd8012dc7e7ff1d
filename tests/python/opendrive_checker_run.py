"""Runs the asam-qc-opendrive checker bundle on one file and prints its findings as JSON.

Run with the interpreter of the checker's own environment (see consumers.py):

    python opendrive_checker_run.py FILE.xodr

Prints one JSON list of {"checker", "rule", "description"} objects, one per issue.
"""

import json
import logging
import sys

from qc_baselib import Configuration, Result
from qc_opendrive import constants
from qc_opendrive.main import run_checks


def main(path: str) -> None:
    logging.disable(logging.CRITICAL)
    config = Configuration()
    config.set_config_param("InputFile", path)
    config.register_checker_bundle(constants.BUNDLE_NAME)
    result = Result()
    result.register_checker_bundle(
        name=constants.BUNDLE_NAME, description="", version=constants.BUNDLE_VERSION, summary="")
    result.set_result_version(version=constants.BUNDLE_VERSION)
    run_checks(config, result)
    findings = []
    for checker in result.get_checker_results(constants.BUNDLE_NAME):
        for issue in checker.issues:
            findings.append({"checker": checker.checker_id, "rule": issue.rule_uid,
                             "description": issue.description})
        if str(checker.status).lower().endswith("error"):
            findings.append({"checker": checker.checker_id, "rule": "",
                             "description": f"checker error: {checker.summary}"})
    json.dump(findings, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
