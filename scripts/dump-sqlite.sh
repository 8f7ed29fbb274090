#!/usr/bin/env bash
# Prints a SQLite database's contents in a form that two databases can be
# compared by (diff): every table in name order, its columns in name order
# (so that a column's place in the table does not count) and its rows sorted,
# each value as an SQL literal. The schema's texts are left out.
#
#   scripts/dump-sqlite.sh <database>
#   diff <(scripts/dump-sqlite.sh before.sqlite) <(scripts/dump-sqlite.sh after.sqlite)
set -euo pipefail
(($# == 1)) || { echo "usage: scripts/dump-sqlite.sh <database>" >&2; exit 2; }
db=$1
[[ -f $db ]] || { echo "dump-sqlite.sh: $db is not a file" >&2; exit 2; }
sqlite3 -readonly "$db" "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name" |
  while IFS= read -r table; do
    quoted=\"${table//\"/\"\"}\"
    columns=$(sqlite3 -readonly "$db" "SELECT group_concat('\"' || replace(name, '\"', '\"\"') || '\"', ',') FROM
      (SELECT name FROM pragma_table_info('${table//\'/\'\'}') ORDER BY name)")
    printf '== %s (%s)\n' "$table" "$columns"
    sqlite3 -readonly -cmd '.mode quote' "$db" "SELECT $columns FROM $quoted" | LC_ALL=C sort
  done
