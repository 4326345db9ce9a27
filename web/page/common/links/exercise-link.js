// Exercise links, as text: the numbers of an exercise handed out in the
// page's address (#sheet=7,123,221), the address of a finished sheet, and
// a try link's exercises.  Nothing here touches the page: the router
// reads the address, and view/exercise.js puts the numbers on the line.

/**
 * @typedef {{text: string, numbers: string[] | null}} LinkedExercise
 *   text: as the link gives it; numbers: its three whole numbers, or null
 *   where it is not three whole numbers
 * @typedef {{exercises: LinkedExercise[], level: number, bound: boolean, more: boolean}} TryLink
 *   bound: whether the link names its level, which then binds; more:
 *   whether the link held more exercises than are kept
 */

// The most characters of an exercise that the line is given.
const longest = 100;

// The numbers of a fragment (#sheet=...), URL-decoded and joined by
// spaces, or '' where it names no exercise.  It is only ever text on the
// input line: what is not printable is dropped, and no more is kept than
// fits a line.
/** @param {string} hash */
export function exerciseFrom(hash) {
  const found = /^#sheet=([^#]*)$/.exec(hash);
  if (!found) {
    return '';
  }
  let text = found[1].split(',').map(function (piece) {
    try {
      return decodeURIComponent(piece);
    } catch (malformed) {
      return '';
    }
  }).join(' ');
  text = text.replace(/[\p{C}\p{Zl}\p{Zp}]/gu, '').replace(/\s+/g, ' ').trim();
  return Array.from(text).slice(0, longest).join('').trim();
}

// The address (href, its fragment replaced) with what was typed for a
// sheet: split at white space, each piece URL-encoded, joined by commas;
// '' when nothing was typed.  The fragment never reaches a server.
/**
 * @param {string} href
 * @param {string} typed
 */
export function linkTo(href, typed) {
  const pieces = typed.split(/\s+/).filter(function (piece) {
    return piece !== '';
  });
  if (pieces.length === 0) {
    return '';
  }
  return href.replace(/#.*$/, '') + '#sheet=' + pieces.map(encodeURIComponent).join(',');
}

// The most exercises a try link holds: a set a teacher hands out as
// homework, each worked by hand.
export const mostExercises = 20;

// A set's exercises as a link names them, 3,5,7;7,123,221: each three
// whole numbers (digits, with one leading minus), or refused; at most
// mostExercises kept, and whether there were more.
/** @param {string} set */
function exercisesIn(set) {
  const all = set.split(';').filter((piece) => piece !== '');
  const exercises = all.slice(0, mostExercises).map((piece) => {
    const numbers = piece.split(',').map((number) => {
      try {
        return decodeURIComponent(number).trim().replace(/\u2212/g, '-');
      } catch (malformed) {
        return '';
      }
    });
    const whole = numbers.length === 3 && numbers.every((number) => /^-?\d{1,30}$/.test(number));
    return {text: Array.from(numbers.join(' ').replace(/[\p{C}\p{Zl}\p{Zp}]/gu, '')).slice(0, longest).join(''),
      numbers: whole ? numbers : null};
  });
  return {exercises, more: all.length > mostExercises};
}

// A try link's exercises and level: #try=3,5,7;7,123,221&level=2, the
// level 1 to 4 (1 where it is missing or not one of them, and then not
// bound).  null where the fragment is no try link.
/**
 * @param {string} hash
 * @returns {TryLink | null}
 */
export function tryFrom(hash) {
  const found = /^#try=([^#&]*)((?:&[^#&]*)*)$/.exec(hash);
  if (!found) {
    return null;
  }
  const level = /&level=([1-4])(?:&|$)/.exec(found[2]);
  return {...exercisesIn(found[1]), level: level ? Number(level[1]) : 1, bound: level !== null};
}

// An answer key's exercises: #key= and a set as a try link names it.  null
// where the fragment is no key link.
/**
 * @param {string} hash
 * @returns {{exercises: LinkedExercise[], more: boolean} | null}
 */
export function keyFrom(hash) {
  const found = /^#key=([^#&]*)((?:&[^#&]*)*)$/.exec(hash);
  return found ? exercisesIn(found[1]) : null;
}

// The address (href, its fragment replaced) of a set of exercises as try
// sheets, each its three numbers, the level left to the student.
/**
 * @param {string} href
 * @param {string[][]} exercises
 */
export function tryLinkTo(href, exercises) {
  return href.replace(/#.*$/, '') + '#try=' +
    exercises.map((numbers) => numbers.map(encodeURIComponent).join(',')).join(';');
}

// The address (href, its fragment replaced) of the answer key of a set of
// exercises, each its three numbers.
/**
 * @param {string} href
 * @param {string[][]} exercises
 */
export function keyLinkTo(href, exercises) {
  return href.replace(/#.*$/, '') + '#key=' +
    exercises.map((numbers) => numbers.map(encodeURIComponent).join(',')).join(';');
}
