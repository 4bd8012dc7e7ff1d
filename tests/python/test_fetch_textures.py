"""korvane.fetch_textures with its one network function replaced: what it fetches, what it
returns, and what it refuses or leaves behind when a fetch fails."""

import hashlib
import json

import pytest

import korvane
from korvane import textures

ASPHALT_API = f"{textures.POLYHAVEN_API}/files/asphalt_02"


def asphalt_files(md5=None):
    def file(name):
        found = {"url": f"https://dl.example.org/{name}"}
        if md5 is not None:
            found["md5"] = md5
        return {"2k": {"jpg": found}}
    return {"Diffuse": file("diff.jpg"), "nor_gl": file("nor.jpg"), "Rough": file("rough.jpg")}


def write_manifest(folder, paths, slug="asphalt_02"):
    maps = ["Diffuse", "nor_gl", "Rough"]
    files = [{"path": path, "slug": slug, "map": maps[i % 3], "resolution": "2k",
              "format": "jpg", "material": "M_Road_Asphalt"} for i, path in enumerate(paths)]
    (folder / "Textures").mkdir(parents=True, exist_ok=True)
    (folder / "Textures" / "polyhaven.manifest").write_text(
        json.dumps({"api": textures.POLYHAVEN_API, "license": "CC0-1.0", "files": files}))


ASPHALT = ["Textures/asphalt_02_diff_2k.jpg", "Textures/asphalt_02_nor_gl_2k.jpg",
           "Textures/asphalt_02_rough_2k.jpg"]


@pytest.fixture
def transport(monkeypatch):
    """The addresses asked for, answered from `replies` (an exception is raised)."""
    asked = []
    replies = {ASPHALT_API: json.dumps(asphalt_files()).encode()}

    def get(url):
        asked.append(url)
        reply = replies[url] if url in replies else b"image:" + url.encode()
        if isinstance(reply, Exception):
            raise reply
        return reply
    monkeypatch.setattr(textures, "_https_get", get)
    return asked, replies


def test_only_missing_files_are_fetched(tmp_path, transport):
    asked, _ = transport
    write_manifest(tmp_path, ASPHALT)
    (tmp_path / ASPHALT[1]).write_bytes(b"already here")
    fetched = korvane.fetch_textures(tmp_path)
    assert fetched == [str(tmp_path / ASPHALT[0]), str(tmp_path / ASPHALT[2])]
    assert asked == [ASPHALT_API, "https://dl.example.org/diff.jpg",
                     "https://dl.example.org/rough.jpg"]  # the file list once per slug
    assert (tmp_path / ASPHALT[0]).read_bytes() == b"image:https://dl.example.org/diff.jpg"
    assert (tmp_path / ASPHALT[1]).read_bytes() == b"already here"
    assert korvane.fetch_textures(str(tmp_path)) == []
    assert sorted(p.name for p in (tmp_path / "Textures").iterdir()) == sorted(
        ["polyhaven.manifest"] + [p.split("/")[1] for p in ASPHALT])


def test_a_failed_fetch_raises_and_leaves_no_partial_file(tmp_path, transport, monkeypatch):
    _, replies = transport
    write_manifest(tmp_path, ASPHALT)
    replies["https://dl.example.org/nor.jpg"] = korvane.TextureError("connection reset")
    with pytest.raises(korvane.TextureError, match="connection reset"):
        korvane.fetch_textures(tmp_path)
    names = sorted(p.name for p in (tmp_path / "Textures").iterdir())
    assert names == ["asphalt_02_diff_2k.jpg", "polyhaven.manifest"]

    # A write that fails half-way leaves no temporary file either.
    real_replace = textures.os.replace

    def failing_replace(source, target):
        raise OSError(28, "No space left on device")
    monkeypatch.setattr(textures.os, "replace", failing_replace)
    del replies["https://dl.example.org/nor.jpg"]
    with pytest.raises(korvane.TextureError, match="No space left on device"):
        korvane.fetch_textures(tmp_path)
    monkeypatch.setattr(textures.os, "replace", real_replace)
    assert sorted(p.name for p in (tmp_path / "Textures").iterdir()) == names


def test_a_checksum_mismatch_is_refused(tmp_path, transport):
    _, replies = transport
    write_manifest(tmp_path, ASPHALT[:1])
    replies[ASPHALT_API] = json.dumps(asphalt_files(md5="0" * 32)).encode()
    with pytest.raises(korvane.TextureError, match="checksum"):
        korvane.fetch_textures(tmp_path)
    assert not (tmp_path / ASPHALT[0]).exists()
    good = hashlib.md5(b"image:https://dl.example.org/diff.jpg").hexdigest()
    replies[ASPHALT_API] = json.dumps(asphalt_files(md5=good)).encode()
    assert korvane.fetch_textures(tmp_path) == [str(tmp_path / ASPHALT[0])]


@pytest.mark.parametrize("path", [
    "/etc/passwd", "Textures/../x.jpg", "../Textures/x.jpg", "Textures\\x.jpg", "x.jpg",
    "Textures/sub/x.jpg", "Textures/", "Textures/..", "Other/x.jpg", "Textures/.",
])
def test_a_path_outside_textures_is_refused_before_anything_is_fetched(tmp_path, transport,
                                                                       path):
    asked, _ = transport
    write_manifest(tmp_path, [ASPHALT[0], path])
    with pytest.raises(korvane.TextureError, match=r"texture entry 1 \("):
        korvane.fetch_textures(tmp_path)
    assert asked == []
    assert not (tmp_path / ASPHALT[0]).exists()


@pytest.mark.parametrize("text", ["not json", "[]", '{"files": {}}', '{"files": [{"path": 1}]}'])
def test_an_unreadable_manifest_is_refused(tmp_path, transport, text):
    (tmp_path / "Textures").mkdir()
    (tmp_path / "Textures" / "polyhaven.manifest").write_text(text)
    with pytest.raises(korvane.TextureError, match="polyhaven.manifest"):
        korvane.fetch_textures(tmp_path)


def test_no_manifest_and_plain_http_are_refused(tmp_path):
    with pytest.raises(korvane.TextureError, match="polyhaven.manifest"):
        korvane.fetch_textures(tmp_path)
    with pytest.raises(korvane.TextureError, match="only HTTPS"):
        textures._https_get("http://api.polyhaven.com/files/asphalt_02")
