// A printed page's text.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

// A printed page's text, laid out as on paper (pdftotext -layout), its
// pages apart by form feeds; null where pdftotext (poppler-utils) is
// missing.
export function pdfText(pdf) {
  const folder = mkdtempSync(join(tmpdir(), 'modpow-print-'));
  try {
    const file = join(folder, 'printed.pdf');
    writeFileSync(file, pdf);
    const text = spawnSync('pdftotext', ['-layout', file, '-'], {encoding: 'utf8'});
    return text.error ? null : text.stdout;
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}
