import { describe, expect, it } from "vitest";
import { highlight, highlightLines } from "./highlight";
import { languageLabel, normaliseLanguage } from "./language";

const kinds = (source: string, language: string) =>
  highlight(source, language)
    .filter((token) => token.kind !== "plain")
    .map((token) => `${token.kind}:${token.text}`);

describe("language names", () => {
  it.each([
    ["py", "python", "Python"],
    [" JS ", "javascript", "JavaScript"],
    ["ts", "typescript", "TypeScript"],
    ["C++", "cpp", "C++"],
    ["c", "cpp", "C++"],
    ["cs", "csharp", "C#"],
    ["C#", "csharp", "C#"],
    ["golang", "go", "Go"],
    ["rs", "rust", "Rust"],
    ["postgres", "sql", "SQL"],
    ["MySQL", "sql", "SQL"],
    ["java", "java", "Java"],
    ["Kotlin", "kotlin", "Kotlin"],
  ])("%j → %s labelled %s", (raw, name, label) => {
    expect(normaliseLanguage(raw)).toBe(name);
    expect(languageLabel(raw)).toBe(label);
  });
});

describe("highlighter", () => {
  it.each([
    [
      "python",
      'def f(x): # note\n    return """a "b" c""" + 3.5',
      ["keyword:def", "comment:# note", "keyword:return", 'string:"""a "b" c"""', "number:3.5"],
    ],
    [
      "js",
      "const s = `a${b}`; // done\n/* block\n */ let n = 42;",
      [
        "keyword:const",
        "string:`a${b}`",
        "comment:// done",
        "comment:/* block\n */",
        "keyword:let",
        "number:42",
      ],
    ],
    [
      "typescript",
      "interface Node { next: Node | null } // x",
      ["keyword:interface", "type:Node", "type:Node", "keyword:null", "comment:// x"],
    ],
    [
      "java",
      'public static void main(String[] args) { Foo f = "x\\"y"; }',
      [
        "keyword:public",
        "keyword:static",
        "keyword:void",
        "keyword:String",
        "type:Foo",
        'string:"x\\"y"',
      ],
    ],
    [
      "cpp",
      "std::vector<int> v; // #include",
      ["keyword:std", "keyword:vector", "keyword:int", "comment:// #include"],
    ],
    [
      "csharp",
      "var list = new List<int>();",
      ["keyword:var", "keyword:new", "keyword:List", "keyword:int"],
    ],
    [
      "go",
      "func main() { x := make([]int, 0) }",
      ["keyword:func", "keyword:make", "keyword:int", "number:0"],
    ],
    [
      "rust",
      "fn main() { let v: Vec<u8> = Vec::new(); }",
      ["keyword:fn", "keyword:let", "keyword:Vec", "keyword:u8", "keyword:Vec"],
    ],
    [
      "sql",
      "SELECT Name FROM users -- all\nWHERE id = 'a' /* no */",
      ["keyword:SELECT", "keyword:FROM", "comment:-- all", "keyword:WHERE", "string:'a'"],
    ],
  ])("%s", (language, source, expected) => {
    expect(kinds(source, language)).toEqual(expected);
  });

  it("python has no block comments and # is not a comment elsewhere", () => {
    expect(kinds("a = 1 /* 2 */", "python")).toEqual(["number:1", "number:2"]);
    expect(kinds("let c = '#'", "js")).toEqual(["keyword:let", "string:'#'"]);
  });

  it("an unknown language is one plain token", () => {
    expect(highlight("def x = 1", "brainfuck")).toEqual([{ kind: "plain", text: "def x = 1" }]);
  });

  it("an unclosed string runs to the end", () => {
    expect(kinds('x = "abc', "python")).toEqual(['string:"abc']);
  });

  it("splits tokens across lines for numbering, keeping every character", () => {
    const source = "/* a\nb */ x\n\nreturn 1";
    const lines = highlightLines(source, "js");
    expect(lines).toHaveLength(4);
    expect(lines.map((line) => line.map((token) => token.text).join("")).join("\n")).toBe(source);
    expect(lines[1]?.[0]).toEqual({ kind: "comment", text: "b */" });
  });
});
