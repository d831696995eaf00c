#!/usr/bin/env python3
"""Prints, in deb822 form, a deb-src entry for every deb entry of this
machine's own apt configuration: the same servers, suites, components and
keys, so that a source package comes from wherever the machine's binary
packages come from (its mirror, its proxy, its snapshot). Entries that are
switched off (Enabled: no, or files apt does not read) are left out."""
import re
import subprocess
import sys


def apt_dirs():
    out = subprocess.run(['apt-config', 'shell',
                          'etc', 'Dir::Etc/d', 'main', 'Dir::Etc::sourcelist/f',
                          'parts', 'Dir::Etc::sourceparts/d'],
                         check=True, capture_output=True, text=True).stdout
    found = dict(re.findall(r"^(\w+)='(.*)'$", out, re.M))
    return found['main'], found['parts']


def one_line_entries(text):
    """deb [options] uri suite [component...] lines of a .list file."""
    for line in text.splitlines():
        line = line.split('#', 1)[0].strip()
        if not line.startswith('deb '):
            continue
        options = {}
        rest = line[4:].strip()
        if rest.startswith('['):
            inside, rest = rest[1:].split(']', 1)
            for option in inside.split():
                key, _, value = option.partition('=')
                options[key] = value
        words = rest.split()
        if len(words) < 2:
            continue
        entry = {'URIs': words[0], 'Suites': words[1], 'Components': ' '.join(words[2:])}
        names = {'signed-by': 'Signed-By', 'arch': 'Architectures', 'trusted': 'Trusted'}
        for key, value in options.items():
            if key in names:
                entry[names[key]] = value.replace(',', ' ')
        yield entry


def deb822_entries(text):
    """Stanzas of a .sources file whose Types include deb."""
    stanzas, fields, last = [], {}, None
    for line in text.splitlines() + ['']:
        if line.startswith('#'):
            continue
        if not line.strip():
            if fields:
                stanzas.append(fields)
            fields, last = {}, None
        elif line[0].isspace() and last:
            fields[last] += '\n' + line
        else:
            last, _, value = line.partition(':')
            last = last.strip()
            fields[last] = value.strip()
    for fields in stanzas:
        if 'deb' not in fields.get('Types', '').split():
            continue
        if fields.get('Enabled', 'yes').strip().lower() == 'no':
            continue
        entry = {k: v for k, v in fields.items() if k not in ('Types', 'Enabled', 'Architectures')}
        yield entry


def main():
    import glob
    import os
    main_list, parts = apt_dirs()
    entries = []
    if os.path.isfile(main_list):
        entries += one_line_entries(open(main_list).read())
    for path in sorted(glob.glob(os.path.join(parts, '*'))):
        if path.endswith('.list'):
            entries += one_line_entries(open(path).read())
        elif path.endswith('.sources'):
            entries += deb822_entries(open(path).read())
    if not entries:
        sys.exit('apt-deb-src: this machine has no deb entry in its apt configuration')
    for entry in entries:
        print('Types: deb-src')
        for key, value in entry.items():
            if value:
                print(f'{key}: {value}')
        print()


main()
