// What practice keeps of a student, as plain data of a fixed size: for
// each skill traced, its estimate (to four places), the sheets it was
// seen on and how its last five went;
// how often each slip was seen; and the sheets practised.  However many
// sheets are practised, it stays well under 4 KiB as JSON.

import {slipNames} from '../try/slips.js';
import {observed, traced, tracing, update} from './model.js';

/**
 * @typedef {import('./model.js').Traced} Traced
 * @typedef {import('../try/slips.js').Slip} Slip
 * @typedef {{p: number, seen: number, last: boolean[], explained?: [number, number]}} SkillRecord
 *   a started skill: its estimate, the sheets it was seen on, and the last five of them (right at
 *   the first try or not), oldest first; and its questions answered right at the first pick, of
 *   those asked
 * @typedef {object} Practised
 * @property {Partial<Record<Traced, SkillRecord>>} skills
 * @property {Partial<Record<Slip, number>>} slips how often each slip was seen
 * @property {number} sheets
 */

// How many of a skill's sheets the record keeps.
export const lastSheets = 5;

/** @returns {Practised} */
export function freshRecord() {
  return {skills: {}, slips: {}, sheets: 0};
}

// An estimate as the record keeps it: to four places, and never 0 or 1,
// from which no sheet would move it (a skill mastered long ago, rounded
// up to 1, would stay mastered whatever the student wrote).
/** @param {number} p */
function kept(p) {
  return Math.min(0.9999, Math.max(0.0001, Math.round(p * 1e4) / 1e4));
}

// The record after a sheet: each skill it had blanks of observed once,
// and each slip its first wrong figures showed counted.
/**
 * @param {Practised} record
 * @param {import('../try/model.js').TrySheet} model
 * @param {import('../try/outcome.js').Try[][]} tries each blank's tries, in order
 * @param {(Slip | null)[]} slips the slip each blank's first wrong figure showed, or null
 * @returns {Practised}
 */
export function afterSheet(record, model, tries, slips) {
  /** @type {Practised['skills']} */
  const skills = {...record.skills};
  for (const [skill, right] of observed(model, tries)) {
    const was = skills[skill] ?? {p: tracing.start, seen: 0, last: []};
    skills[skill] = {p: kept(update(was.p, right)), seen: was.seen + 1,
      last: [...was.last, right].slice(-lastSheets)};
  }
  /** @type {Practised['slips']} */
  const counted = {...record.slips};
  for (const slip of slips) {
    if (slip) {
      counted[slip] = (counted[slip] ?? 0) + 1;
    }
  }
  return {skills, slips: counted, sheets: record.sheets + 1};
}

// The record after a sheet's question on a skill is answered: counted,
// for a teacher, and never taken as evidence (the estimate is as it was).
/**
 * @param {Practised} record
 * @param {import('../try/skills.js').Skill} skill
 * @param {boolean} right at the first pick
 * @returns {Practised}
 */
export function afterQuestion(record, skill, right) {
  const was = record.skills[skill];
  if (!was) {
    return record;
  }
  const [good, asked] = was.explained ?? [0, 0];
  return {...record, skills: {...record.skills, [skill]: {...was, explained: [good + (right ? 1 : 0), asked + 1]}}};
}

// What fading reads of the record: each started skill's estimate, and the
// sheets it was seen on.
/** @param {Practised} record */
export function progressOf(record) {
  /** @type {import('./fading.js').Progress} */
  const progress = {estimates: {}, seen: {}};
  for (const [skill, kept] of Object.entries(record.skills)) {
    if (kept && skill !== 'sign' && skill !== 'edge') {
      const host = /** @type {import('../try/skills.js').Skill} */ (skill);
      progress.estimates[host] = kept.p;
      progress.seen[host] = kept.seen;
    }
  }
  return progress;
}

// The slip seen most often, or null where none was; the first named where
// two were seen as often.
/** @param {Practised} record */
export function mostOften(record) {
  let most = /** @type {Slip | null} */ (null);
  for (const slip of /** @type {Slip[]} */ (Object.keys(slipNames))) {
    if ((record.slips[slip] ?? 0) > (most === null ? 0 : record.slips[most] ?? 0)) {
      most = slip;
    }
  }
  return most;
}

// Whether data read back has a record's shape, every figure in its range.
/**
 * @param {any} data
 * @returns {data is Practised}
 */
export function isRecord(data) {
  const counted = (/** @type {unknown} */ n) => Number.isInteger(n) && /** @type {number} */ (n) >= 0;
  return data !== null && typeof data === 'object' && counted(data.sheets) &&
    typeof data.skills === 'object' && data.skills !== null && Object.entries(data.skills).every(([skill, kept]) =>
    traced.includes(/** @type {Traced} */ (skill)) && typeof kept?.p === 'number' && kept.p >= 0 && kept.p <= 1 &&
      counted(kept.seen) && Array.isArray(kept.last) && kept.last.length <= lastSheets &&
      kept.last.every((/** @type {unknown} */ each) => typeof each === 'boolean') &&
      (kept.explained === undefined || Array.isArray(kept.explained) && kept.explained.length === 2 &&
        kept.explained.every(counted) && kept.explained[0] <= kept.explained[1])) &&
    typeof data.slips === 'object' && data.slips !== null && Object.entries(data.slips).every(([slip, n]) =>
    slip in slipNames && counted(n));
}
