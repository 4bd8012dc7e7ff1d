"""Fetching the texture images a CARLA package lists but does not ship.

The package's map folder holds ``Textures/polyhaven.manifest``: the image files its materials
refer to, each a scan of the Poly Haven library (CC0). ``fetch_textures(folder)`` downloads
every listed file that is not there yet, over HTTPS only, and returns the paths it wrote::

    fetched = korvane.fetch_textures("out/Town")
    # ['out/Town/Textures/asphalt_02_diff_2k.jpg', ...]

The manifest is a file a user can edit: an entry's ``path`` must be ``Textures/`` followed by
one file name, and each download is written under a temporary name beside it and renamed into
place, so that a failed fetch leaves no partial file.
"""

from __future__ import annotations

import hashlib
import json
import os
import pathlib
import tempfile
import urllib.parse
from typing import IO, Any

# The library's addresses; the C++ package writer (src/carla/texture_manifest.hpp) writes the
# same ones into the manifest and the credits note.
POLYHAVEN_API = "https://api.polyhaven.com"
POLYHAVEN_HOME = "https://polyhaven.com"
POLYHAVEN_ASSET_PAGE = "https://polyhaven.com/a/"
CC0_ADDRESS = "https://creativecommons.org/publicdomain/zero/1.0/"

MANIFEST = "Textures/polyhaven.manifest"
_FIELDS = ("path", "slug", "map", "resolution", "format")


class TextureError(Exception):
    """A texture manifest that cannot be read or is refused, or a fetch that failed."""


def _https_get(url: str) -> bytes:
    """The body of an HTTPS GET of ``url``; the one place that talks to the network."""
    if urllib.parse.urlsplit(url).scheme != "https":
        raise TextureError(f"{url}: only HTTPS addresses are fetched")
    # Imported here, not with the package: the HTTP and TLS modules would add to every
    # process that imports korvane (about 3 MiB and 15 ms) for a fetch few of them make.
    from http.client import HTTPMessage
    from urllib.request import HTTPRedirectHandler, Request, build_opener

    class HttpsOnlyRedirects(HTTPRedirectHandler):
        def redirect_request(self, req: Request, fp: IO[bytes], code: int, msg: str,
                             headers: HTTPMessage, newurl: str) -> Request | None:
            if urllib.parse.urlsplit(newurl).scheme != "https":
                raise TextureError(f"{req.full_url}: redirected to {newurl}, which is not HTTPS")
            return super().redirect_request(req, fp, code, msg, headers, newurl)

    opener = build_opener(HttpsOnlyRedirects())
    request = Request(url, headers={"User-Agent": "korvane"})
    try:
        with opener.open(request, timeout=60) as response:
            body: bytes = response.read()
            return body
    except TextureError:
        raise
    except Exception as error:  # noqa: BLE001 - every transport failure is the fetch's
        raise TextureError(f"{url}: {error}") from error


def _read_manifest(folder: pathlib.Path) -> list[dict[str, Any]]:
    path = folder / MANIFEST
    try:
        manifest = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise TextureError(f"{path}: {error}") from error
    files = manifest.get("files") if isinstance(manifest, dict) else None
    if not isinstance(files, list):
        raise TextureError(f"{path}: no \"files\" list")
    for index, entry in enumerate(files):
        if not isinstance(entry, dict) or not all(isinstance(entry.get(k), str) for k in _FIELDS):
            raise TextureError(f"{path}: entry {index} does not give {', '.join(_FIELDS)} as texts")
        _check_entry_path(index, entry["path"])
    return files


def _check_entry_path(index: int, path: str) -> None:
    parts = path.split("/")
    if (path.startswith("/") or "\\" in path or ".." in parts or len(parts) != 2
            or parts[0] != "Textures" or parts[1] in ("", ".") or "\0" in path):
        raise TextureError(f"texture entry {index} ({path!r}): a path must be Textures/ "
                           "followed by one file name")


def _file_url(api: str, entry: dict[str, Any], assets: dict[str, Any]
              ) -> tuple[str, str | None]:
    """The download address of the entry's image and its MD5 when the library gives one."""
    slug = entry["slug"]
    if slug not in assets:
        body = _https_get(f"{api}/files/{urllib.parse.quote(slug, safe='')}")
        try:
            assets[slug] = json.loads(body)
        except ValueError as error:
            raise TextureError(f"{slug}: the library's file list is not JSON: {error}") from error
    try:
        found = assets[slug][entry["map"]][entry["resolution"]][entry["format"]]
        url = found["url"]
    except (KeyError, TypeError) as error:
        raise TextureError(f"{entry['path']}: the library lists no {entry['map']} "
                           f"{entry['resolution']} {entry['format']} for {slug}") from error
    if not isinstance(url, str):
        raise TextureError(f"{entry['path']}: the library gives no address for it")
    md5 = found.get("md5")
    return url, md5 if isinstance(md5, str) else None


def _write_in_place(target: pathlib.Path, data: bytes) -> None:
    """``data`` under a temporary name beside ``target``, then renamed onto it."""
    handle = tempfile.NamedTemporaryFile(dir=target.parent, prefix=f".{target.name}.",
                                         suffix=".part", delete=False)
    try:
        with handle:
            handle.write(data)
        os.replace(handle.name, target)
    except BaseException:
        pathlib.Path(handle.name).unlink(missing_ok=True)
        raise


def fetch_textures(folder: str | os.PathLike[str]) -> list[str]:
    """Downloads every file of ``<folder>/Textures/polyhaven.manifest`` not yet there.

    `folder` is the package's map folder, a str or an os.PathLike. Returns the paths written
    (the folder joined with each entry's path), in manifest order.
    Raises TextureError when the manifest cannot be read, an entry's path is refused, or a
    fetch fails; files fetched before the failure stay, and no partial file is left.
    """
    folder = pathlib.Path(folder)
    files = _read_manifest(folder)
    assets: dict[str, Any] = {}
    fetched = []
    for entry in files:
        target = folder / entry["path"]
        if target.exists():
            continue
        url, md5 = _file_url(POLYHAVEN_API, entry, assets)
        data = _https_get(url)
        if md5 is not None and hashlib.md5(data, usedforsecurity=False).hexdigest() != md5.lower():
            raise TextureError(f"{entry['path']}: the file fetched from {url} does not match "
                               "the library's checksum")
        try:
            _write_in_place(target, data)
        except OSError as error:
            raise TextureError(f"{target}: {error}") from error
        fetched.append(str(target))
    return fetched
