package vexa.zolva;

/** Callback of new incumbents (slot 14). */
public abstract class ZlvIncumbentCallback extends ZlvControlCallback {
}
