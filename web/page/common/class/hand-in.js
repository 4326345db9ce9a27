// Codes read out of whatever a student hands in: a code typed a line, a
// result copied whole (with the name in its title), a mail that quotes
// one, a code wrapped over two lines; each decoded once.

import {decode} from './code.js';

/** @typedef {import('./results.js').Found} Found */

// A line as handed in: a mail's quote marks at its start dropped, spaces
// of every kind one space, dashes of every kind a dash.
/** @param {string} line */
function cleanLine(line) {
  return line.normalize('NFKC').replace(/[\u200b-\u200d\u2060\ufeff]/g, '').replace(/^(\s*>)+/, '')
    .replace(/[\u2010-\u2015\u2212]/g, '-').replace(/\s+/g, ' ').trim();
}

// Whether a cleaned line holds nothing but what a code is written with,
// and a digit: a line of words has none (a code of forty letters or more
// with no digit is one in millions).
/** @param {string} line */
function codeLike(line) {
  return /^[0-9A-Za-z -]+$/.test(line) && /[0-9]/.test(line);
}

// The codes in a text as handed in, each with the number of the line it
// starts on and the code decoded: one typed a line; a result copied whole (its "Result code:"
// line read, its title and exercise lines passed over); in a mail, its
// quote marks dropped and a line of words (no digit) passed over; a code split over
// two lines, where neither is a code alone, read as one.
/** @param {string} text */
export function codesIn(text) {
  const lines = text.split('\n').map(cleanLine);
  /** @type {Found[]} */
  const found = [];
  // The name in the title of the result being read ("Result to hand in:
  // Ada Lovelace, 2027-01-02"), until its code is read.
  /** @type {string | null} */
  let title = null;
  for (let i = 0; i < lines.length; i++) {
    const titled = /^Result to hand in: (.+), \d{4}-\d{2}-\d{2}$/.exec(lines[i]);
    if (titled) {
      title = titled[1];
      continue;
    }
    const marked = /^result code:\s*(.*)$/i.exec(lines[i]);
    const code = marked ? marked[1] : lines[i];
    if (code === '' || !codeLike(code) || !marked && /^(Result to hand in|Exercise \d+):/.test(lines[i])) {
      continue;
    }
    const alone = decode(code);
    const next = lines[i + 1] ?? '';
    const joined = 'error' in alone && codeLike(next) && 'error' in decode(next) ? decode(code + next) : null;
    if (joined && !('error' in joined)) {
      found.push({line: i + 1, code: code + ' ' + next, decoded: joined, title});
      i++;
    } else {
      found.push({line: i + 1, code, decoded: alone, title});
    }
    title = null;
  }
  return found;
}
