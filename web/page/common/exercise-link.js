// Exercise links, as text: the numbers of an exercise handed out in the
// page's address (#sheet=7,123,221), and the address of a finished sheet.
// Nothing here touches the page: exercise.js puts the numbers on the line.

// The most characters of an exercise that the line is given.
var longest = 100;

// The numbers of a fragment (#sheet=...), URL-decoded and joined by
// spaces, or '' where it names no exercise.  It is only ever text on the
// input line: what is not printable is dropped, and no more is kept than
// fits a line.
export function exerciseFrom(hash) {
  var found = /^#sheet=([^#]*)$/.exec(hash);
  if (!found) {
    return '';
  }
  var text = found[1].split(',').map(function (piece) {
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
export function linkTo(href, typed) {
  var pieces = typed.split(/\s+/).filter(function (piece) {
    return piece !== '';
  });
  if (pieces.length === 0) {
    return '';
  }
  return href.replace(/#.*$/, '') + '#sheet=' + pieces.map(encodeURIComponent).join(',');
}

// The most exercises a try link holds: a set a teacher hands out as
// homework, each worked by hand.
export var mostExercises = 20;

// A try link's exercises and level: #try=3,5,7;7,123,221&level=2, each
// exercise three whole numbers (digits, with one leading minus), the
// level 1 to 4 (1 where it is missing or not one of them).  null where the
// fragment is no try link.  Each exercise is {text, numbers}, numbers null
// where the text is not three whole numbers; more is whether the link held
// more exercises than are kept.
export function tryFrom(hash) {
  var found = /^#try=([^#&]*)((?:&[^#&]*)*)$/.exec(hash);
  if (!found) {
    return null;
  }
  var level = /&level=([1-4])(?:&|$)/.exec(found[2]);
  var all = found[1].split(';').filter(function (piece) {
    return piece !== '';
  });
  var exercises = all.slice(0, mostExercises).map(function (piece) {
    var numbers = piece.split(',').map(function (number) {
      try {
        return decodeURIComponent(number).trim().replace(/\u2212/g, '-');
      } catch (malformed) {
        return '';
      }
    });
    var whole = numbers.length === 3 && numbers.every(function (number) {
      return /^-?\d{1,30}$/.test(number);
    });
    return {text: Array.from(numbers.join(' ').replace(/[\p{C}\p{Zl}\p{Zp}]/gu, '')).slice(0, longest).join(''),
      numbers: whole ? numbers : null};
  });
  return {exercises: exercises, level: level ? Number(level[1]) : 1, more: all.length > mostExercises};
}

// The address (href, its fragment replaced) that opens these exercises
// (each a list of three numbers) as try sheets at a level.
export function tryLinkTo(href, exercises, level) {
  return href.replace(/#.*$/, '') + '#try=' + exercises.map(function (numbers) {
    return numbers.map(function (number) {
      return encodeURIComponent(String(number));
    }).join(',');
  }).join(';') + (level > 1 ? '&level=' + level : '');
}
