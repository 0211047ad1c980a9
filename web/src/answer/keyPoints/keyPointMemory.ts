// What the card remembers about each answer's key points while the user browses between
// answers: points already covered (coverage never goes back) and the user's own marks.

interface AnswerMemory {
  covered: Set<number>;
  marks: Map<number, boolean>;
}

export class KeyPointMemory {
  private readonly answers = new Map<string, AnswerMemory>();

  private entry(answerId: string): AnswerMemory {
    let memory = this.answers.get(answerId);
    if (!memory) {
      memory = { covered: new Set(), marks: new Map() };
      this.answers.set(answerId, memory);
    }
    return memory;
  }

  coveredBefore(answerId: string): ReadonlySet<number> {
    return new Set(this.entry(answerId).covered);
  }

  marks(answerId: string): ReadonlyMap<number, boolean> {
    return new Map(this.entry(answerId).marks);
  }

  /** Records the points covered now; repeating it changes nothing. */
  remember(answerId: string, covered: readonly boolean[]): void {
    const memory = this.entry(answerId);
    covered.forEach((isCovered, index) => isCovered && memory.covered.add(index));
  }

  mark(answerId: string, index: number, said: boolean): void {
    this.entry(answerId).marks.set(index, said);
  }
}
