// An explanation's text: a list of parts, plain words and equations
// ({eq}), which the page keeps whole on a line; and the step that says
// where a line does not follow from its arithmetic.

/**
 * @typedef {string | {eq: string}} Part
 * @typedef {'picked' | 'needed' | 'unused'} RowKind
 * @typedef {{text: Part[], wrong?: boolean, kind?: RowKind}} Said
 */

// An equation, kept whole on a line by the page.
/** @param {string} text */
export function eq(text) {
  return {eq: text};
}

// Says where a line does not follow from its arithmetic.
/**
 * @param {string} words
 * @returns {Said}
 */
export function disagreement(words) {
  return {text: ['This line does not follow from the arithmetic: ' + words + '.'], wrong: true};
}

// The words of a text: its parts joined.
/** @param {Part[]} parts */
export function plain(parts) {
  return parts.map((part) => (typeof part === 'string' ? part : part.eq)).join('');
}
