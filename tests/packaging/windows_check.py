#!/usr/bin/env python3
"""Checks Orbilo's Windows resources.

  windows_check.py manifest <orbilo.manifest>
      The manifest is well-formed XML and declares: the themed common controls
      (Microsoft.Windows.Common-Controls 6.0.0.0), per-monitor DPI awareness
      (dpiAware True/PM), running as the invoker without elevation, and
      Windows Vista, 7, 8, 8.1 and 10 as supported systems.
  windows_check.py res <orbilo.res> <orbilo.manifest> <orbilo.ico> <version>
      The compiled resources hold the manifest as RT_MANIFEST 1 byte for byte,
      the icon's four pictures as they are in the .ico file, and version
      information with the project's version.
  windows_check.py version <file.exe> <version> program|setup
      The Windows program (orbilo.exe) or the setup program carries its own
      version information: the project's version, Orbilo's names, the
      licence, and its own description and file name, in Dutch.

Prints every fault and exits 1 when there is one.
"""
import struct
import sys
import xml.etree.ElementTree as ET

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V2 = "urn:schemas-microsoft-com:asm.v2"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPAT = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"

SUPPORTED_OS = {
    "Windows Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "Windows 7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "Windows 8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "Windows 8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "Windows 10": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}

RT_ICON, RT_VERSION, RT_GROUP_ICON, RT_MANIFEST = 3, 16, 14, 24

faults = []


def fault(text):
    faults.append(text)


def check_manifest(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as error:
        fault(f"{path}: not well-formed XML: {error}")
        return
    if root.tag != f"{{{ASM_V1}}}assembly" or root.get("manifestVersion") != "1.0":
        fault(f"root is {root.tag} version {root.get('manifestVersion')}, expected an asm.v1 "
              "assembly of manifest version 1.0")

    # Themed common controls.
    controls = [
        identity
        for identity in root.findall(
            f"{{{ASM_V1}}}dependency/{{{ASM_V1}}}dependentAssembly/{{{ASM_V1}}}assemblyIdentity")
        if identity.get("name") == "Microsoft.Windows.Common-Controls"
    ]
    if len(controls) != 1:
        fault(f"{len(controls)} dependencies on Microsoft.Windows.Common-Controls, expected 1")
    for identity in controls:
        for key, wanted in (("type", "win32"), ("version", "6.0.0.0"),
                            ("publicKeyToken", "6595b64144ccf1df")):
            if (identity.get(key) or "").lower() != wanted.lower():
                fault(f"Common-Controls {key}={identity.get(key)!r}, expected {wanted!r}")

    # Per-monitor DPI awareness, in the 2005 WindowsSettings namespace inside
    # an asm.v3 application's windowsSettings.
    aware = root.findall(
        f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings/{{{SETTINGS_2005}}}dpiAware")
    if len(aware) != 1:
        fault(f"{len(aware)} dpiAware settings in application/windowsSettings, expected 1")
    for element in aware:
        if (element.text or "").strip().lower() != "true/pm":
            fault(f"dpiAware is {element.text!r}, expected True/PM")

    # Runs as whoever starts it: asInvoker, no UI access, nothing higher.
    levels = []
    for namespace in (ASM_V2, ASM_V3):
        levels += root.findall(
            f"{{{namespace}}}trustInfo/{{{namespace}}}security/{{{namespace}}}requestedPrivileges/"
            f"{{{namespace}}}requestedExecutionLevel")
    if len(levels) != 1:
        fault(f"{len(levels)} requestedExecutionLevel settings, expected 1")
    for level in levels:
        if level.get("level") != "asInvoker":
            fault(f"execution level {level.get('level')!r}, expected 'asInvoker'")
        if (level.get("uiAccess") or "false").lower() != "false":
            fault(f"uiAccess {level.get('uiAccess')!r}, expected false")
    everything = ET.tostring(root, encoding="unicode")
    for elevated in ("requireAdministrator", "highestAvailable"):
        if elevated in everything:
            fault(f"asks for {elevated}")

    # The supported systems.
    ids = {
        (element.get("Id") or "").lower()
        for element in root.findall(
            f"{{{COMPAT}}}compatibility/{{{COMPAT}}}application/{{{COMPAT}}}supportedOS")
    }
    for system, guid in SUPPORTED_OS.items():
        if guid not in ids:
            fault(f"{system} ({guid}) is not among the supported systems")


def read_res(path):
    """The resources of a .res file as (type, name, language, data)."""
    data = open(path, "rb").read()

    def ident(pos):
        if struct.unpack_from("<H", data, pos)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
        end = pos
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        return data[pos:end].decode("utf-16-le"), end + 2

    resources = []
    pos = 0
    while pos + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, pos)
        kind, at = ident(pos + 8)
        name, at = ident(at)
        at = (at + 3) & ~3
        _, _, language = struct.unpack_from("<IHH", data, at)
        if not (kind == 0 and size == 0):  # the empty resource that opens the file
            resources.append((kind, name, language, data[pos + header:pos + header + size]))
        pos = (pos + header + size + 3) & ~3
    return resources


def read_ico(path):
    """The pictures of an .ico file: {(width, height): bytes}."""
    data = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        fault(f"{path}: not an icon file")
        return {}
    pictures = {}
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        pictures[(width or 256, height or 256)] = data[offset:offset + size]
    return pictures


def check_res(res_path, manifest_path, ico_path, version):
    resources = read_res(res_path)

    def find(kind):
        return [r for r in resources if r[0] == kind]

    manifests = find(RT_MANIFEST)
    if [(r[1]) for r in manifests] != [1]:
        fault(f"manifests {[r[1] for r in manifests]}, expected one with the id 1")
    elif manifests[0][3] != open(manifest_path, "rb").read():
        fault("RT_MANIFEST 1 differs from the manifest file")

    pictures = read_ico(ico_path)
    if sorted(pictures) != [(16, 16), (32, 32), (48, 48), (256, 256)]:
        fault(f"{ico_path}: pictures {sorted(pictures)}, expected 16, 32, 48 and 256 pixels")
    if not pictures.get((256, 256), b"").startswith(b"\x89PNG\r\n\x1a\n"):
        fault(f"{ico_path}: the 256 pixel picture is not kept as PNG, as Windows expects")
    icons = {r[1]: r[3] for r in find(RT_ICON)}
    groups = find(RT_GROUP_ICON)
    if len(groups) != 1:
        fault(f"{len(groups)} icon groups, expected 1")
    for _, _, _, group in groups:
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        found = set()
        for i in range(count):
            width, height, _, _, _, bits, size, ident = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * i)
            key = (width or 256, height or 256)
            found.add(key)
            if icons.get(ident) != pictures.get(key):
                fault(f"icon picture {key} differs from the .ico file's")
            if bits != 32:
                fault(f"icon picture {key} has {bits} bits per pixel, expected 32")
        if found != set(pictures):
            fault(f"icon group holds {sorted(found)}, the .ico file {sorted(pictures)}")

    check_version(find(RT_VERSION), version, PROGRAM_STRINGS)


# The texts every version resource of Orbilo's holds, and those of the program
# and of the setup program.
COMMON_STRINGS = {
    "ProductName": "Orbilo",
    "CompanyName": "Het Orbilo-team",
    "LegalCopyright": "Copyright (C) 2026 Het Orbilo-team; GPL-3.0-or-later",
    "Comments": "Vrije software onder de GNU General Public License, versie 3 of later "
                "(GPL-3.0-or-later)",
}
PROGRAM_STRINGS = dict(COMMON_STRINGS, FileDescription="Orbilo, rekenhulp voor astrologen",
                       OriginalFilename="orbilo.exe")


def setup_strings(version):
    return dict(COMMON_STRINGS, FileDescription=f"Orbilo {version} installeren",
                OriginalFilename=f"orbilo-{version}-setup.exe")


def check_version(versions, version, strings):
    """One version resource, with `version` as its numbers and texts, and the
    texts `strings`, in a Dutch (Netherlands) string table."""
    if len(versions) != 1:
        fault(f"{len(versions)} version resources, expected 1")
    for _, _, _, info in versions:
        at = info.find(struct.pack("<I", 0xFEEF04BD))
        if at < 0:
            fault("version resource without VS_FIXEDFILEINFO")
            continue
        file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", info, at + 8)
        parts = [int(p) for p in version.split(".")] + [0, 0, 0]
        wanted_ms, wanted_ls = (parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]
        if (file_ms, file_ls, product_ms, product_ls) != (wanted_ms, wanted_ls) * 2:
            fault(f"fixed version {file_ms:#x}.{file_ls:#x}, expected {wanted_ms:#x}.{wanted_ls:#x}")
        if info.find("041304".encode("utf-16-le")) < 0:
            fault("version resource without a Dutch (Netherlands) string table")
        wanted = dict(strings, ProductVersion=version, FileVersion=version)
        for key, value in wanted.items():
            entry = (key + "\0").encode("utf-16-le")
            at = info.find(entry)
            if at < 0:
                fault(f"version resource without {key}")
                continue
            at += len(entry)
            at += (-at) % 4  # the value starts on a 32-bit boundary
            if not info[at:].startswith((value + "\0").encode("utf-16-le")):
                fault(f"version resource {key} is not {value!r}")


def read_pe_resources(path):
    """The resources of a Windows program (PE32 or PE32+) as (type, name,
    language, data), read from its resource directory."""
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        fault(f"{path}: not a Windows program")
        return []
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fault(f"{path}: no PE header")
        return []
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], \
        struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 8 * 2)
    if rsrc_rva == 0 or rsrc_size == 0:
        return []
    table = optional + optional_size

    def offset(rva):
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise ValueError(f"address {rva:#x} in no section")

    base = offset(rsrc_rva)

    def entries(at):
        named, numbered = struct.unpack_from("<HH", data, base + at + 12)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
            if ident & 0x80000000:
                name_at = base + (ident & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, name_at)[0]
                ident = data[name_at + 2:name_at + 2 + 2 * length].decode("utf-16-le")
            yield ident, target

    resources = []
    for kind, kinds in entries(0):
        for name, names in entries(kinds & 0x7FFFFFFF):
            for language, leaf in entries(names & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                start = offset(rva)
                resources.append((kind, name, language, data[start:start + size]))
    return resources


def check_program_version(path, version, which):
    """The version information of the built program or of the setup program."""
    strings = PROGRAM_STRINGS if which == "program" else setup_strings(version)
    check_version([r for r in read_pe_resources(path) if r[0] == RT_VERSION], version, strings)


def main(argv):
    if len(argv) == 3 and argv[1] == "manifest":
        check_manifest(argv[2])
    elif len(argv) == 6 and argv[1] == "res":
        check_res(*argv[2:])
    elif len(argv) == 5 and argv[1] == "version" and argv[4] in ("program", "setup"):
        check_program_version(*argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for text in faults:
        print("FAIL:", text, file=sys.stderr)
    if not faults:
        print(f"{argv[1]} check passed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
