// Speech engines stall or cut off on long utterances; answers are spoken in chunks of whole
// sentences that stay under a safe length.

export const MAX_CHUNK = 220;
// A sentence ends at . ! or ? (plus closing quotes or brackets) before a space or the end, so
// "3.5" and "Node.js" stay whole.
const SENTENCE = /[\s\S]+?(?:[.!?]+["'”’)\]]*(?=\s|$)|$)/g;

function splitLongSentence(sentence: string): string[] {
  const pieces: string[] = [];
  let current = "";
  for (const word of sentence.split(/\s+/).filter(Boolean)) {
    const joined = current ? `${current} ${word}` : word;
    if (joined.length <= MAX_CHUNK) {
      current = joined;
      continue;
    }
    if (current) pieces.push(current);
    current = word;
    while (current.length > MAX_CHUNK) {
      pieces.push(current.slice(0, MAX_CHUNK));
      current = current.slice(MAX_CHUNK);
    }
  }
  if (current) pieces.push(current);
  return pieces;
}

export function chunkText(text: string): string[] {
  const chunks: string[] = [];
  let current = "";
  for (const raw of text.match(SENTENCE) ?? []) {
    const sentence = raw.trim();
    if (!sentence) continue;
    if (sentence.length > MAX_CHUNK) {
      if (current) chunks.push(current);
      current = "";
      chunks.push(...splitLongSentence(sentence));
      continue;
    }
    const joined = current ? `${current} ${sentence}` : sentence;
    if (joined.length <= MAX_CHUNK) {
      current = joined;
    } else {
      chunks.push(current);
      current = sentence;
    }
  }
  if (current) chunks.push(current);
  return chunks;
}
