"""A stand-in for `UnrealEditor <project> [<level>] -ExecutePythonScript=<script> ...`: runs the
script under the stand-in `unreal` module, its prints coming out as the editor's log lines do
("LogPython: ..."), and appends what it recorded, with its arguments, as one JSON line to
`<carla>/editor-runs.jsonl`. Like the editor it exits 0 whatever the script did, unless the
file `<carla>/editor-status` holds another status, which it then exits with after a few lines
of log."""

import json
import pathlib
import runpy
import sys

import unreal


class LogLines:
    def __init__(self, out):
        self.out, self.pending = out, ""

    def write(self, text):
        self.pending += text
        *lines, self.pending = self.pending.split("\n")
        for line in lines:
            self.out.write("[2025.01.01-00.00.00:000][  0]LogPython: " + line + "\n")

    def flush(self):
        self.out.flush()


def main(argv):
    project = pathlib.Path(argv[0])
    carla = project.resolve().parents[2]
    status_file = carla / "editor-status"
    if status_file.exists():
        print("LogInit: Display: starting up\nLogWindows: Error: the engine crashed")
        return int(status_file.read_text())
    scripts = [a.split("=", 1)[1] for a in argv if a.startswith("-ExecutePythonScript=")]
    unreal.start(project)
    stdout = sys.stdout
    sys.stdout = LogLines(stdout)
    try:
        runpy.run_path(scripts[0], run_name="__main__")
    finally:
        sys.stdout = stdout
    with open(carla / "editor-runs.jsonl", "a", encoding="utf-8") as runs:
        runs.write(json.dumps(dict(unreal.record(), argv=argv)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
