// A class's results: a try sheet's tries as a code's steps, a code read
// against the class (each student's own exercises and their blanks) into
// a row of the class table, codes pasted many at once (found by
// hand-in.js), and the table as lines of cells, and as CSV for a gradebook.

import {outcomes, sumOf, tally} from '../try/outcome.js';
import {skillNames, skills} from '../try/skills.js';
import {figureName} from '../try/words.js';
import {checkLetters, decode, nameCheck, plainCode} from './code.js';
import {plainName, shownName} from './draw.js';

/**
 * @typedef {import('../try/outcome.js').Outcome} BlankOutcome
 * @typedef {import('../try/outcome.js').Summary} Summary
 * @typedef {import('../try/model.js').Blank} Blank
 * @typedef {import('./code.js').Outcome} Outcome
 * @typedef {import('./code.js').Result} Result
 * @typedef {import('../try/skills.js').Skill} Skill
 * @typedef {import('./code.js').Step} Step
 * @typedef {{words: string, blanks: Blank[], skills: Skill[]}} ClassExercise a student's exercise: in
 *   words, its blanks, and the skill of each
 * @typedef {object} Row a student's row of the class table
 * @property {string} student the name, as shown
 * @property {string} plain the name made plain: one row for each
 * @property {boolean} named whether the code gave the name (a short code whose name's check
 *   fits no name known: student names it by its check)
 * @property {boolean} steps whether its counts are of steps (a short code's), not of figures
 * @property {string} day
 * @property {{words: string, done: Summary}[]} exercises
 * @property {{right: number, second: number, shown: number, total: number}} total
 * @property {string} code
 * @property {number[]} stepSlips how many of its blanks or steps were slipped on, by skill (in
 *   skills.js's order)
 * @typedef {{line: number, code: string, decoded: ReturnType<typeof decode>, title: string | null}} Found a
 *   code found in a text, the number of the line it starts on, the code decoded, and the name
 *   of the result it was copied with, where it was
 */

// A tried exercise's skills, as a short code carries them: each skill, in
// order, by the worst of its blanks' outcomes, or 0 where it has none.
/**
 * @param {{blanks: {skill: Skill, outcome: BlankOutcome}[]}} tried
 * @returns {Step[]}
 */
export function stepsOf(tried) {
  return skills.map((skill) => /** @type {Step} */ (Math.max(0, ...tried.blanks
    .filter((blank) => blank.skill === skill).map((blank) => Math.min(3, outcomes.indexOf(blank.outcome) + 1)))));
}

// Which skills an exercise has blanks of, as stepsOf marks them (0 none).
/** @param {Skill[]} own */
function present(own) {
  return skills.map((skill) => own.includes(skill));
}

// A code read as a row of the class whose id is classId: {row}, or {error}
// in words.  exercisesOf(name) gives that student's exercises, or null
// where the class makes none for the name; read: the code decoded, where
// it already is; nameFor: the name a short code's check fits.
/**
 * @param {string} code
 * @param {number} classId
 * @param {(name: string) => ClassExercise[] | null} exercisesOf
 * @param {ReturnType<typeof decode>} [read]
 * @param {(check: number) => string | null} [nameFor] the name whose check a short code carries,
 *   where one is known
 * @returns {{row: Row} | {error: string}}
 */
export function rowOf(code, classId, exercisesOf, read = decode(code), nameFor = () => null) {
  if ('error' in read) {
    return read;
  }
  if ('short' in read) {
    return shortRow(code, classId, exercisesOf, read.short, nameFor(read.short.check));
  }
  const result = read.result;
  if (result.classId !== classId) {
    return {error: 'it is from another class link, not this one.'};
  }
  const own = exercisesOf(result.name);
  if (!own || own.length !== result.exercises.length ||
    own.some((each, i) => each.blanks.length !== result.exercises[i].length)) {
    return {error: 'it does not fit the exercises this class gives ' + result.name + '.'};
  }
  const exercises = own.map((each, i) => ({words: each.words,
    done: tally(each.blanks.map((blank, j) => ({name: figureName(blank), outcome: outcomes[result.exercises[i][j]]})))}));
  const total = sumOf(exercises.map((each) => each.done));
  const stepSlips = skills.map((skill) => own.reduce((sum, each, i) => sum + each.skills.filter((mine, j) =>
    mine === skill && (result.exercises[i][j] === 1 || result.exercises[i][j] === 2)).length, 0));
  return {row: {student: shownName(result.name), plain: plainName(result.name), named: true, steps: false,
    day: result.day, exercises, total, code: plainCode(code), stepSlips}};
}

// A short code read as a row: named where its name's check fits a name
// known (name), and read against that student's own exercises; else
// named by its check, each exercise by its place.
/**
 * @param {string} code
 * @param {number} classId
 * @param {(name: string) => ClassExercise[] | null} exercisesOf
 * @param {import('./code.js').ShortResult} result
 * @param {string | null} name
 * @returns {{row: Row} | {error: string}}
 */
function shortRow(code, classId, exercisesOf, result, name) {
  if (result.classId !== classId) {
    return {error: 'it is from another class link, not this one.'};
  }
  const own = name === null ? null : exercisesOf(name);
  if (name !== null && (!own || own.length !== result.exercises.length || result.exercises.some((steps, i) =>
    steps !== null && steps.some((step, k) => (step !== 0) !== present(own[i].skills)[k])))) {
    return {error: 'it does not fit the exercises this class gives ' + name + '.'};
  }
  const exercises = result.exercises.map((steps, i) => {
    const has = own ? present(own[i].skills) : skills.map((_, k) => steps !== null && steps[k] !== 0);
    const marked = skills.flatMap((skill, k) => (has[k] ? [{name: skillNames[skill],
      outcome: steps === null ? outcomes[3] : outcomes[/** @type {Step} */ (steps[k]) - 1]}] : []));
    return {words: own ? own[i].words : 'Exercise ' + (i + 1), done: tally(marked)};
  });
  const check = checkLetters(result.check);
  return {row: {student: name === null ? 'A name not on your list (its check: ' + check + ')' : shownName(name),
    plain: name === null ? 'check ' + check : plainName(name), named: name !== null, steps: true, day: result.day,
    exercises, total: sumOf(exercises.map((each) => each.done)), code: plainCode(code),
    stepSlips: skills.map((_, k) => result.exercises.filter((steps) => steps !== null && steps[k] > 1).length)}};
}

// Where the class slips, as the table's last row says it: each step's
// slips over every row, most first, and the step the class finds hardest.
/** @param {Row[]} rows */
export function classSlipWords(rows) {
  const counts = skills.map((skill, k) => ({skill, slips: rows.reduce((sum, row) => sum + row.stepSlips[k], 0)}))
    .filter((each) => each.slips > 0).sort((a, b) => b.slips - a.slips);
  if (counts.length === 0) {
    return 'No slips yet.';
  }
  return counts.map(({skill, slips}) => skillNames[skill] + ': ' + slips).join(', ') + '. The class finds ' +
    skillNames[counts[0].skill] + ' hardest.';
}

// The name among names whose check a short code carries, or null.
/**
 * @param {number} check
 * @param {string[]} names
 */
export function nameOfCheck(check, names) {
  return names.find((name) => nameCheck(plainName(name)) === check) ?? null;
}

// Codes found in what was pasted or typed (hand-in.js's codesIn), added to the rows: a student's row
// replaced by a newer code, never a second row.  Returns the rows, each
// refused code, by the number of its line, with why, and how many codes
// were added, replaced a student's earlier one, or were in the table
// already.
/**
 * @param {Row[]} rows
 * @param {Found[]} found
 * @param {(code: string, decoded: Found['decoded'], title: string | null) => {row: Row} | {error: string}} read
 */
export function addCodes(rows, found, read) {
  const next = [...rows];
  /** @type {{line: number, why: string, code: string}[]} */
  const refused = [];
  const taken = {added: 0, replaced: 0, there: 0};
  found.forEach(({line, code, decoded, title}) => {
    const got = read(code, decoded, title);
    if ('error' in got) {
      refused.push({line, why: got.error, code});
      return;
    }
    const at = next.findIndex((row) => row.plain === got.row.plain);
    if (at < 0) {
      next.push(got.row);
      taken.added++;
    } else if (next[at].code === got.row.code) {
      taken.there++;
    } else {
      next[at] = got.row;
      taken.replaced++;
    }
  });
  return {rows: next, refused, taken};
}

// What the codes taken did, in words: "2 codes added, 1 code replaced a
// student's earlier one, 1 code already in the table."
/** @param {{added: number, replaced: number, there: number}} taken */
export function takenWords(taken) {
  const codes = (/** @type {number} */ n) => (n === 1 ? '1 code' : n + ' codes');
  const parts = [];
  if (taken.added > 0 || taken.replaced + taken.there === 0) {
    parts.push(codes(taken.added) + ' added');
  }
  if (taken.replaced > 0) {
    parts.push(codes(taken.replaced) + (taken.replaced === 1 ? ' replaced a student\u2019s earlier one'
      : ' replaced students\u2019 earlier ones'));
  }
  if (taken.there > 0) {
    parts.push(codes(taken.there) + ' already in the table');
  }
  return parts.join(', ') + '.';
}

// A cell of CSV: quoted where it must be, and a text that a spreadsheet
// would take as a formula (a name beginning =, +, - or @) kept as text.
/** @param {string | number} value */
function cell(value) {
  let text = String(value);
  if (typeof value === 'string' && /^[=+\-@\t\r]/.test(text)) {
    text = '\'' + text;
  }
  return /[",\n\r]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
}

// The table as lines of cells, a line a student (by the teacher's list,
// where there is one: a listed student with no code yet has a line with
// their name alone): name, date, the whole set's counts, then each
// exercise's counts and slips, the result code, so that the table can be
// read again from the file, and whether the name is on the list.  The
// first line, the headings.  Counts are numbers; the rest, text.
/**
 * @param {Row[]} rows
 * @param {number} count the class's exercises
 * @param {string[]} [listed] the teacher's list of names, or none
 * @returns {(string | number)[][]}
 */
export function tableLines(rows, count, listed = []) {
  const head = ['Student', 'Date', 'Right at the first try', 'At the second', 'Shown', 'Out of'];
  for (let i = 1; i <= count; i++) {
    head.push('Exercise ' + i, 'Exercise ' + i + ' right at the first try', 'Exercise ' + i + ' out of',
      'Exercise ' + i + ' slips');
  }
  head.push('Result code', 'On the list');
  const lines = byList(rows, listed).map(({name, row, onList}) => [name, ...row ? [row.day, row.total.right,
    row.total.second, row.total.shown, row.total.total, ...row.exercises.flatMap(({words, done}) => [words, done.right,
      done.total, done.slips.join('; ')]), row.code] : Array.from({length: 6 + 4 * count}, () => ''),
  listed.length === 0 ? '' : onList ? 'yes' : 'no']);
  return [head, ...lines];
}

// The table as CSV (tableLines, a line each), for a gradebook.
/**
 * @param {Row[]} rows
 * @param {number} count the class's exercises
 * @param {string[]} [listed] the teacher's list of names, or none
 */
export function csvOf(rows, count, listed = []) {
  return tableLines(rows, count, listed).map((line) => line.map(cell).join(',')).join('\r\n') + '\r\n';
}

// The table's rows by the teacher's list of names: each listed student in
// the list's order, named as the list writes them, with their row or null
// where no code has come; then the rows whose names are not on it
// (onList false), named as the code does.  With no list, the rows as they
// came, each onList.
/**
 * @param {Row[]} rows
 * @param {string[]} listed the names as listed, each once (class-key.js's namesIn)
 * @returns {{name: string, row: Row | null, onList: boolean}[]}
 */
export function byList(rows, listed) {
  if (listed.length === 0) {
    return rows.map((row) => ({name: row.student, row, onList: true}));
  }
  const plain = new Set(listed.map(plainName));
  return [...listed.map((name) => ({name, row: rows.find((row) => row.plain === plainName(name)) ?? null,
    onList: true})), ...rows.filter((row) => !plain.has(row.plain)).map((row) => ({name: row.student, row,
    onList: false}))];
}
