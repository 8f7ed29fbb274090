#!/usr/bin/python3
"""Writes the NDT set of the cadastral module from schema.py: one class file
per NAS class and the two shared files that the class files include.

    make_ndt.py OUTDIR
"""
import os
import sys

import schema

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n'


def tree_of(props):
    """Nests the property paths: {element: (children, [commands])}."""
    root = {}
    for column, _type, path, source in props:
        node = root
        for i, element in enumerate(path):
            children, commands = node.setdefault(element, ({}, []))
            if i == len(path) - 1:
                commands.append((column, source))
            node = children
    return root


def write_tree(node, depth, out):
    for element, (children, commands) in node.items():
        indent = "  " * depth
        out.append(f"{indent}<nas:{element}>")
        for column, source in commands:
            attr = ' attr="href"' if source == "href" else ""
            out.append(f'{indent}  <WRITE col="{column}"{attr}/>')
        write_tree(children, depth + 1, out)
        out.append(f"{indent}</nas:{element}>")


def class_file(name, table, geometry, props):
    out = [HEAD.rstrip(), "<NDT>", f"<nas:{name}>", f'  <CREATETABLE name="{table}">',
           '    <COL name="gmlid" type="varchar" key="true"/>']
    seen = {"gmlid"}
    for column, type_, _path, _source in props:
        if column not in seen:
            out.append(f'    <COL name="{column}" type="{type_}"/>')
            seen.add(column)
    out += ["  </CREATETABLE>", '  <WRITE col="gmlid" attr="id"/>', f'  <INCLUDE trigger="{schema.SHARED_COMMON}"/>']
    if geometry:
        out.append(f'  <INCLUDE trigger="{schema.SHARED_POSITION}"/>')
    write_tree(tree_of(props), 1, out)
    out += [f"</nas:{name}>", "</NDT>", ""]
    return "\n".join(out)


SHARED = {
    schema.SHARED_COMMON: """<NDT>
<TRIGGER name="ax_objekt">
  <CREATETABLE name="ax_objekt">
    <COL name="beginnt" type="varchar"/>
  </CREATETABLE>
  <nas:lebenszeitintervall><nas:AA_Lebenszeitintervall><nas:beginnt>
    <WRITE col="beginnt"/>
  </nas:beginnt></nas:AA_Lebenszeitintervall></nas:lebenszeitintervall>
</TRIGGER>
</NDT>
""",
    schema.SHARED_POSITION: """<NDT>
<TRIGGER name="ax_position">
  <CREATETABLE name="ax_position">
    <COL name="geom" type="blob"/>
    <COL name="crs" type="varchar"/>
  </CREATETABLE>
  <nas:position>
    <WKB col="geom" crs_col="crs"/>
  </nas:position>
</TRIGGER>
</NDT>
""",
}


def main():
    out_dir = sys.argv[1]
    os.makedirs(os.path.join(out_dir, "gemeinsam"), exist_ok=True)
    for name, text in SHARED.items():
        with open(os.path.join(out_dir, "gemeinsam", name + ".trg"), "w", encoding="utf-8") as f:
            f.write(HEAD + text)
    for name, table, geometry, props in schema.CLASSES:
        with open(os.path.join(out_dir, table + ".xml"), "w", encoding="utf-8") as f:
            f.write(class_file(name, table, geometry, props))


if __name__ == "__main__":
    main()
