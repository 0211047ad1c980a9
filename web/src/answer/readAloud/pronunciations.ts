// Words speech voices get wrong when read as written. Applied before acronym spelling, so an
// entry here wins over reading a word letter by letter.

export const PRONUNCIATIONS: readonly (readonly [string, string])[] = [
  ["CI/CD", "C I C D"],
  ["C++", "C plus plus"],
  ["C#", "C sharp"],
  ["F#", "F sharp"],
  [".NET", "dot net"],
  ["ASP.NET", "A S P dot net"],
  ["Node.js", "node J S"],
  ["Next.js", "next J S"],
  ["Vue.js", "view J S"],
  ["NoSQL", "no sequel"],
  ["MySQL", "my sequel"],
  ["PostgreSQL", "postgres Q L"],
  ["SQLite", "sequel lite"],
  ["GraphQL", "graph Q L"],
  ["SQL", "sequel"],
  ["JSON", "jason"],
  ["YAML", "yammel"],
  ["OAuth", "oh auth"],
  ["iOS", "eye O S"],
  ["macOS", "mac O S"],
  ["GitHub", "git hub"],
  ["nginx", "engine x"],
  ["k8s", "kubernetes"],
  ["K8s", "kubernetes"],
  ["gRPC", "G R P C"],
  ["SaaS", "sass"],
  ["PaaS", "pass"],
  ["GUI", "gooey"],
  ["e.g.", "for example"],
  ["i.e.", "that is"],
  ["etc.", "et cetera"],
  ["vs.", "versus"],
  ["vs", "versus"],
  ["w/o", "without"],
];

const escape = (text: string) => text.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&");

// Longest first so "ASP.NET" is not read as "ASP" + ".NET".
const TABLE = [...PRONUNCIATIONS].sort((a, b) => b[0].length - a[0].length);
const PATTERN = new RegExp(
  `(?<![\\w.+#])(?:${TABLE.map(([written]) => escape(written)).join("|")})(?![\\w+#])`,
  "g",
);
const SPOKEN = new Map(PRONUNCIATIONS);

export function applyPronunciations(text: string): string {
  return text.replace(PATTERN, (written) => SPOKEN.get(written) ?? written);
}
