// A downloaded table as a spreadsheet program opens it.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';

// A file (its bytes, and its name's ending) as LibreOffice Calc opens it
// by default (no import options: what a double click gives), written out
// again as UTF-8 CSV: its cells' text, a line a row; null where
// LibreOffice (libreoffice-calc-nogui) is missing.  A profile of its own,
// so that no choice kept from an earlier run changes the import.
export function libreOfficeText(bytes, ending) {
  const folder = mkdtempSync(join(tmpdir(), 'modpow-calc-'));
  try {
    const file = join(folder, `table.${ending}`);
    writeFileSync(file, bytes);
    const out = join(folder, 'out');
    const run = spawnSync('soffice', [`-env:UserInstallation=${pathToFileURL(join(folder, 'profile')).href}`,
      '--headless', '--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76', '--outdir', out, file],
    {encoding: 'utf8', timeout: 60000});
    if (run.error?.code === 'ENOENT') {
      return null;
    }
    if (run.status !== 0 || run.error) {
      throw new Error(`LibreOffice did not open the ${ending} file: ${run.error ?? run.stderr}`);
    }
    return readFileSync(join(out, 'table.csv'), 'utf8');
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}
