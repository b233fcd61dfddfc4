package vexa.zolva;

/** Callback of user cuts (slot 11) and lazy constraints (slot 16). */
public abstract class ZlvCutCallback extends ZlvControlCallback {
}
